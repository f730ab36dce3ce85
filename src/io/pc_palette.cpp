/*
 * Looks a PC colour number up in a fixed table of RGB values.
 */
#include "io/pc_palette.h"

namespace zyran {
namespace {

constexpr Rgb kPcColors[16] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

}  // namespace

// The mask keeps the index inside the table: 17 gives entry 1.
Rgb PcRgb(int pcColor) { return kPcColors[pcColor & 15]; }

}  // namespace zyran
