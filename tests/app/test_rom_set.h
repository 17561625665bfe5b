#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo/pac_writer.h"

// A tiny ROM set of our own for the application tests. Its program opens the
// coin gate, puts a few tiles on the screen, shows input port 0 and input
// port 1 in binary as two tiles, and moves sprite 0 sideways with the
// joystick bits of port 0, over and over.
//
// Tile t draws the binary of t: column c is lit when bit 7 - c of t is set
// (value 1 in rows 0-3, value 3 in rows 4-7) and value 2 when it is clear.
// Sprite 1 is a diagonal stripe pattern whose zero pixels are transparent.
namespace testrom {

constexpr int32_t kFrameWidth = 240;
constexpr int32_t kFrameHeight = 320;
constexpr int32_t kScreenWidth = 224;
constexpr int32_t kScreenHeight = 288;

// The eight members under their lower-case names, in loading order.
std::vector<PacMember> members();

// Same members with the given one left out or replaced.
std::vector<PacMember> without(const std::string& name);
std::vector<PacMember> replaced(const std::string& name, std::vector<uint8_t> data);

// The same set with a program that only plays a steady tone: the sound latch
// on and voice 0 on waveform 0 at frequency 0x800 (187.5 Hz), volume 15.
std::vector<PacMember> withTone();

// Writes members() as PUCKMAN.PAC (or another name) into the working directory.
bool writeArchive(const std::string& path = "PUCKMAN.PAC");

// The RGB565 framebuffer (240 x 320) the program shows once it has read the
// given bytes at its two input ports.
std::vector<uint16_t> expectedFramebuffer(uint8_t in0, uint8_t in1);

// How many pixels of two pictures differ (all of them when the sizes
// differ), so a failure says how wrong a picture is without printing it.
size_t differences(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b);

// Packs 8-bit components the way the framebuffer does.
uint16_t rgb565(uint32_t red, uint32_t green, uint32_t blue);

} // namespace testrom
