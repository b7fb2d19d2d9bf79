// Names of the NV (non-volatile) parameters that nodes keep, by id, and the
// ids by name for commands that accept either.
#pragma once

#include <cstdint>
#include <string_view>

#include "vorn2proto/id_table.h"

namespace vorn2proto::nvparams {

// The row count in the type must match the list: surplus rows fail to compile, while missing ones
// would be zero-filled, and get(0) would then find an id 0 with an empty name. Ids may have gaps,
// since a lookup scans the rows instead of indexing them: get(40) gives "device.vornscript-crc"
// and get(34) gives nothing. Ids and names must each stay unique, because the first matching row
// wins and NVPARAM_IDS is built from these same rows; a repeated name would hide the later id
// there. A new row is therefore picked up in both directions, with both counts raised together.
inline constexpr IdTable<uint8_t, std::string_view, 50> NVPARAM_NAMES{{{
    {2, "device.mac-address"},
    {3, "net.network-id"},
    {4, "net.channel"},
    {5, "mcast.processed-groups"},
    {6, "mcast.forwarded-groups"},
    {7, "device.mfg-date"},
    {8, "device.name"},
    {9, "device.last-error"},
    {10, "device.type"},
    {11, "device.feature-bits"},
    {12, "uart.default"},
    {13, "uart.buffering-timeout"},
    {14, "uart.buffering-threshold"},
    {15, "uart.intercharacter-timeout"},
    {16, "mcast.carrier-sense"},
    {17, "mcast.collision-detection"},
    {18, "mcast.collision-avoidance"},
    {19, "net.radio-unicast-retries"},
    {20, "mesh.routing.max-timeout"},
    {21, "mesh.routing.min-timeout"},
    {22, "mesh.routing.new-timeout"},
    {23, "mesh.routing.used-timeout"},
    {24, "mesh.routing.delete-timeout"},
    {25, "mesh.routing.rreq-retries"},
    {26, "mesh.routing.rreq-wait-timeout"},
    {27, "mesh.routing.initial-hop-limit"},
    {28, "mesh.routing.max-hop-limit"},
    {29, "mesh.seq-number"},
    {30, "mesh.override"},
    {31, "mesh.penalty-lq-threshold"},
    {32, "mesh.rejection-lq-threshold"},
    {33, "mcast.cs-cd-threshold"},
    {39, "net.radio-lq-threshold"},
    {40, "device.vornscript-crc"},
    {41, "device.platform"},
    {50, "security.enable-encryption"},
    {51, "security.encryption-key"},
    {52, "security.lockdown-bitmask"},
    {53, "max-loyalty"},
    {61, "remaining-reboots"},
    {63, "device.alternate-radio-trim"},
    {64, "device.vendor-config-bits"},
    {65, "clock-regulator"},
    {66, "radio-calibration"},
    {70, "tx-power-limit"},
    {78, "mcast.serial-forwarded-groups"},
    {80, "uart.uart0-default-baudrate"},
    {81, "uart.uart1-default-baudrate"},
    {90, "net.default-radio-rate"},
    {91, "mcast.csma-settings"},
}}};

// Dotted name → id; a name matches only exactly (same case, no blanks).
inline constexpr IdTable<std::string_view, uint8_t, 50> NVPARAM_IDS = NVPARAM_NAMES.inverse();

}  // namespace vorn2proto::nvparams
