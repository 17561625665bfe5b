/*
 * Walks the wiring table: a held control writes 0 to its bits, a released one 1.
 */
#include "app/cabinet_controls.h"

namespace {

constexpr int32_t kInputClear = 0;
constexpr int32_t kInputSet = 1;

} // namespace

void applyControls(PacmanMachine& board, uint8_t controls) {
    for (const ControlWiring& wiring : kControlWiring) {
        const int32_t mode = (controls & wiring.control) != 0 ? kInputClear : kInputSet;
        // bitCount keeps the filler 0 of coin and start from driving bit 0, which is up.
        for (int32_t i = 0; i < wiring.bitCount; ++i)
            board.setInputBit(wiring.bits[i], mode);
    }
}
