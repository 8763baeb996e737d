#pragma once
// Marks what the engine library exports; everything else stays hidden.

#define BRENWICK_API __attribute__((visibility("default")))
