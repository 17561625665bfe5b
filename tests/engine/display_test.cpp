#include <gtest/gtest.h>

#include <algorithm>

#include "engine/display.h"
#include "headless_window.h"

namespace {

namespace headless = platform::headless;

TEST(Color, PacksEightBitComponentsIntoRgb565) {
    struct Case {
        uint8_t red, green, blue;
        uint16_t value;
    };
    const Case cases[] = {
        {255, 255, 255, 0xFFFF}, {255, 0, 0, 0xF800},     {0, 255, 0, 0x07E0}, {0, 0, 255, 0x001F},
        {7, 3, 7, 0x0000},       {255, 255, 222, 0xFFFB}, {0, 0, 222, 0x001B}, {8, 4, 8, 0x0821},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color(c.red, c.green, c.blue).value, c.value)
            << int(c.red) << "," << int(c.green) << "," << int(c.blue);
}

TEST(Color, ReadsBackWithTheLowBitsClear) {
    EXPECT_EQ(toBlitWord(Color(0xFFFF)), 0x00F8FCF8u);
    EXPECT_EQ(toBlitWord(Color(0xF800)), 0x00F80000u);
    EXPECT_EQ(toBlitWord(Color(0x07E0)), 0x0000FC00u);
    EXPECT_EQ(toBlitWord(Color(0x001F)), 0x000000F8u);
}

TEST(Color, BlitWordsAreTheComponentsReadBackForEveryValue) {
    int32_t wrong = 0;
    for (uint32_t value = 0; value < 65536; ++value) {
        const Color c(static_cast<uint16_t>(value));
        const uint32_t expected = static_cast<uint32_t>(c.blue()) |
                                  static_cast<uint32_t>(c.green()) << 8 |
                                  static_cast<uint32_t>(c.red()) << 16;
        wrong += toBlitWord(c) != expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Draw2D, ClearFillsTheWholeSurface) {
    HeadlessWindow w;
    Display display(w.window, w.windowDC, w.font, 240, 320);
    Draw2D surface;
    surface.setSize(240, 320);
    surface.setPixels(display.getDisplayPixels());
    Color* pixels = surface.getPixels();
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0; }))
        << "the FrameBuffer starts black";
    surface.clear(255, 0, 0);
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0xF800; }));
    surface.clear(0, 0, 0);
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0; }));
}

class Present : public ::testing::Test {
  protected:
    HeadlessWindow w;
    Display display{w.window, w.windowDC, w.font, 240, 320};
    Color* frame = display.getDisplayPixels();
};

TEST_F(Present, DrawsNothingBeforeBeginDisplay) {
    std::fill_n(frame, 76800, Color(0xFFFF));
    display.present();
    EXPECT_EQ(headless::presentCount(), 0u);
    EXPECT_EQ(headless::lastPresented().pixels, nullptr);
    EXPECT_EQ(headless::windowPixels()[0], 0u);
    display.beginDisplay();
    display.present();
    EXPECT_EQ(headless::presentCount(), 1u);
    EXPECT_TRUE(display.isReady());
}

TEST_F(Present, RowZeroWhiteShowsAtTheTop) {
    std::fill_n(frame, 240, Color(255, 255, 255));
    display.beginDisplay();
    display.present();
    const headless::PresentedImage image = headless::lastPresented();
    ASSERT_NE(image.pixels, nullptr);
    ASSERT_EQ(image.width, 240);
    ASSERT_EQ(image.height, 320);
    // The blit gets the rows bottom first: FrameBuffer row 0 is the last one.
    EXPECT_EQ(image.pixels[319 * 240], 0x00F8FCF8u);
    EXPECT_EQ(image.pixels[0], 0u);
    const uint32_t* window = headless::windowPixels();
    for (int32_t y : {0, 1, 319})
        for (int32_t x : {0, 239})
            EXPECT_EQ(window[y * 240 + x], y == 0 ? 0x00F8FCF8u : 0u) << x << "," << y;
}

TEST_F(Present, ConvertsEveryPixelOneToOneAtTheTopLeft) {
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            frame[x + y * 240] = Color(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                       static_cast<uint8_t>(x ^ y));
    display.beginDisplay();
    display.present();
    const uint32_t* window = headless::windowPixels();
    int32_t wrong = 0;
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            wrong += window[y * 240 + x] != toBlitWord(frame[x + y * 240]);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Present, KeepsWorkingAfterEndDisplayAndReusesItsBuffers) {
    display.beginDisplay();
    display.present();
    const uint32_t* first = headless::lastPresented().pixels;
    display.endDisplay();
    frame[0] = Color(0, 0, 255);
    display.present();
    EXPECT_EQ(headless::presentCount(), 2u);
    EXPECT_EQ(headless::lastPresented().pixels, first);
    EXPECT_EQ(headless::windowPixels()[0], 0x000000F8u);
}

TEST(MainWindow, FitsTheClientAreaTo240By320) {
    HeadlessWindow w;
    ASSERT_NE(w.window, nullptr);
    platform::Rect client;
    platform::Rect outer;
    ASSERT_TRUE(platform::getClientRect(w.window, client));
    ASSERT_TRUE(platform::getWindowRect(w.window, outer));
    EXPECT_EQ(client.right - client.left, 240);
    EXPECT_EQ(client.bottom - client.top, 320);
    EXPECT_EQ(outer.left, 400);
    EXPECT_EQ(outer.top, 300);
}

TEST(MainWindow, FailsWhenNoWindowCanBeMade) {
    platform::headless::resetScript();
    platform::headless::setWindowCreationFails(true);
    platform::Window window = nullptr;
    EXPECT_FALSE(createMainWindow(1, window));
    EXPECT_EQ(window, nullptr);
    platform::headless::setWindowCreationFails(false);
}

class EngineShell : public Engine {
  public:
    using Engine::Engine;
    int32_t init() override { return 0; }
    void release() override {}
    void beginFrame() override {}
    void endFrame() override {}
    void preUpdate() override {}
    void update() override {}
    void postUpdate() override {}
    Draw2D& surface() { return *draw2d; }
    Display& presenter() { return *display; }
    AudioPlayer& player() { return *audio; }
};

TEST(EngineMembers, AreBuiltAndBoundAtConstruction) {
    HeadlessWindow w;
    EngineShell engine(w.params);
    EXPECT_EQ(engine.isRunning(), 0);
    EXPECT_EQ(engine.surface().getPixels(), engine.presenter().getDisplayPixels());
    EXPECT_EQ(engine.surface().getWidth(), 240);
    EXPECT_EQ(engine.surface().getHeight(), 320);
    EXPECT_EQ(engine.player().getMasterVolume(), 255);
    const platform::WaveFormat format = engine.player().getWaveFormat();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.samplesPerSecond, 16000u);
    EXPECT_EQ(format.bytesPerSecond, 32000u);
    EXPECT_EQ(format.blockAlign, 2);
    EXPECT_EQ(format.bitsPerSample, 16);
    EXPECT_FALSE(engine.presenter().isReady());
}

TEST(EngineMembers, StartStopAndResumeSwitchRunning) {
    HeadlessWindow w;
    EngineShell engine(w.params);
    engine.start();
    EXPECT_EQ(engine.isRunning(), 1);
    EXPECT_TRUE(engine.presenter().isReady());
    engine.stop();
    EXPECT_EQ(engine.isRunning(), 0);
    engine.tick();
    EXPECT_EQ(headless::presentCount(), 1u) << "present goes on after stop";
    engine.resume();
    EXPECT_EQ(engine.isRunning(), 1);
    EXPECT_EQ(engine.surface().getPixels(), engine.presenter().getDisplayPixels());
}

} // namespace
