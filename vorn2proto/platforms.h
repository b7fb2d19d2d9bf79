// Names of the hardware platforms that nodes report by id in their firmware
// information.
#pragma once

#include <cstdint>
#include <string_view>

#include "vorn2proto/id_table.h"

namespace vorn2proto::platforms {

// A compile-time table that pairs the platform ids 0 to 39 with display names, so that the
// one-byte id a node reports can be shown as text; id 23, for example, stands beside "Simulated".
// The ids ascend without gaps. The 40 in the type matches the number of rows, so a new platform
// needs that number raised along with its row.
inline constexpr IdTable<uint8_t, std::string_view, 40> PLATFORM_ID_TO_STRING{{{
    {0, "PX171/Tidalcore"},
    {1, "PAN4555"},
    {2, "FLEXIS EVB"},
    {3, "CEL ZIC2410"},
    {4, "MC1321x EVK"},
    {5, "MC1321x"},
    {6, "ATmega128RFA1"},
    {7, "VORNcom"},
    {8, "Si100x"},
    {9, "MC1322x"},
    {10, "IT700"},
    {11, "Si100x MORVEL"},
    {12, "CEL ZIC2411"},
    {13, "PX371"},
    {14, "PX271"},
    {15, "KT371"},
    {16, "KT379"},
    {17, "KT271"},
    {18, "BQ H4D712"},
    {19, "PX233"},
    {20, "STM32W108xB"},
    {21, "MSP430F5328"},
    {22, "ATxmega256A3"},
    {23, "Simulated"},
    {24, "PX471"},
    {25, "KT278"},
    {26, "ATmega128RFR2"},
    {27, "KT276/PX276JA8/DV276"},
    {28, "ATmega1284RFR2"},
    {29, "ATmega256RFR2"},
    {30, "PX276BW"},
    {31, "PX276BW_EU"},
    {32, "CC1310"},
    {33, "KT276JA8_EU"},
    {34, "EFR32MG12/PX571QH8/PX571QN8"},
    {35, "KT576JA8"},
    {36, "EFR32MG24"},
    {37, "KT594_DEV"},
    {38, "KT594R"},
    {39, "KT594Z"},
}}};

}  // namespace vorn2proto::platforms
