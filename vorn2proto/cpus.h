// Names of the processors that nodes report by id in their firmware
// information.
#pragma once

#include <cstdint>
#include <string_view>

#include "vorn2proto/id_table.h"

namespace vorn2proto::cpus {

inline constexpr IdTable<uint8_t, std::string_view, 15> CPU_ID_TO_STRING{{{
    {0, "MC9S08GT60A"},
    {1, "8051"},
    {2, "MC9S08QE"},
    {3, "COLDFIRE"},
    {4, "ARM7"},
    {5, "ATMEGA"},
    {6, "SI1000"},
    {7, "X86"},
    {8, "UNKNOWN"},
    {9, "SPARC LEON"},
    {10, "ARM Cortex M3"},
    {12, "ATMEGA128RFR2"},
    {13, "ATMEGA1284RFR2"},
    {14, "ATMEGA256RFR2"},
    {15, "ARM Cortex M4"},
}}};

}  // namespace vorn2proto::cpus
