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

// The scaled presenter in a window made for it, with the FrameBuffer
// pattern of a pixel's own coordinates so that any shift or scale shows.
class ScaledPresent : public ::testing::Test {
  protected:
    static constexpr uint32_t kRed = 0x00FF0000;

    void SetUp() override {
        for (int32_t y = 0; y < 320; ++y)
            for (int32_t x = 0; x < 240; ++x)
                frame[x + y * 240] = Color(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                           static_cast<uint8_t>(x ^ y));
        display.setScaled(true);
        display.beginDisplay();
    }
    // Outer size for a client area of width x height in the scripted frame.
    void resizeClient(int32_t width, int32_t height) {
        platform::moveWindow(w.window, 0, 0, width + 16, height + 39, true);
    }
    void paintClient(uint32_t rgb) {
        platform::Rect client;
        ASSERT_TRUE(platform::getClientRect(w.window, client));
        platform::fillRect(w.windowDC, client, platform::Brush{rgb});
    }
    // Client pixels that differ from the picture at the viewport, and from
    // border inside the rest.
    int32_t mismatches(uint32_t border) const {
        platform::Rect client;
        if (!platform::getClientRect(w.window, client)) return -1;
        const Viewport& v = display.getViewport();
        const uint32_t* window = headless::windowPixels();
        int32_t wrong = 0;
        for (int32_t y = 0; y < client.bottom; ++y) {
            for (int32_t x = 0; x < client.right; ++x) {
                const bool inPicture =
                    x >= v.left && x < v.left + v.width && y >= v.top && y < v.top + v.height;
                const uint32_t expected =
                    inPicture
                        ? toBlitWord(frame[(x - v.left) / v.scale + (y - v.top) / v.scale * 240])
                        : border;
                wrong += window[y * client.right + x] != expected;
            }
        }
        return wrong;
    }

    HeadlessWindow w;
    Display display{w.window, w.windowDC, w.font, 240, 320};
    Color* frame = display.getDisplayPixels();
};

TEST_F(ScaledPresent, DrawsEveryPixelAsABlockAtTheLargestWholeScaleCentredOnBlack) {
    struct Case {
        int32_t clientWidth, clientHeight;
        Viewport expected;
    };
    const Case cases[] = {
        {480, 640, {2, 0, 0, 480, 640}},      {720, 960, {3, 0, 0, 720, 960}},
        {800, 700, {2, 160, 30, 480, 640}},   {240, 320, {1, 0, 0, 240, 320}},
        {1000, 1300, {4, 20, 10, 960, 1280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight);
        resizeClient(c.clientWidth, c.clientHeight);
        paintClient(kRed);
        display.present();
        EXPECT_EQ(display.getViewport(), c.expected);
        EXPECT_EQ(mismatches(0), 0);
    }
}

TEST_F(ScaledPresent, PaintsTheBorderOnlyWhenTheWindowChangedOrWasExposed) {
    resizeClient(800, 700);
    display.present();
    ASSERT_EQ(mismatches(0), 0);
    paintClient(kRed);
    display.present();
    EXPECT_EQ(mismatches(kRed), 0) << "the border is not repainted every frame";
    display.windowExposed();
    display.present();
    EXPECT_EQ(mismatches(0), 0) << "an exposed window gets its border back";
    paintClient(kRed);
    resizeClient(800, 701);
    paintClient(kRed);
    display.present();
    EXPECT_EQ(mismatches(0), 0) << "a new size repaints the border";
}

TEST_F(ScaledPresent, FullScreenCoversTheDesktopAndGivesTheWindowBack) {
    resizeClient(480, 640);
    display.present();
    ASSERT_TRUE(display.setFullscreen(true));
    EXPECT_TRUE(display.isFullscreen());
    display.present();
    EXPECT_EQ(display.getViewport(), (Viewport{3, 600, 60, 720, 960}));
    EXPECT_EQ(mismatches(0), 0);
    EXPECT_EQ(display.toFramePoint(632, 122).x, 10);
    EXPECT_EQ(display.toFramePoint(632, 122).y, 20);
    ASSERT_TRUE(display.setFullscreen(false));
    display.present();
    platform::Rect client;
    ASSERT_TRUE(platform::getClientRect(w.window, client));
    EXPECT_EQ(client.right, 480);
    EXPECT_EQ(client.bottom, 640);
    EXPECT_EQ(display.getViewport(), (Viewport{2, 0, 0, 480, 640}));
    EXPECT_EQ(mismatches(0), 0);
}

TEST(UnscaledPresent, AFullScreenDesignedWindowIsScaledOnlyWhileFullScreen) {
    HeadlessWindow w;
    Display display(w.window, w.windowDC, w.font, 240, 320);
    display.beginDisplay();
    EXPECT_FALSE(display.isScaled());
    ASSERT_TRUE(display.setFullscreen(true));
    EXPECT_TRUE(display.isScaled());
    display.present();
    EXPECT_EQ(display.getViewport().scale, 3);
    ASSERT_TRUE(display.setFullscreen(false));
    EXPECT_FALSE(display.isScaled());
    EXPECT_EQ(display.getViewport(), (Viewport{1, 0, 0, 240, 320}));
    EXPECT_EQ(display.toFramePoint(300, 400).x, 300) << "client pixels again";
}

TEST(UnscaledPresent, ALargerWindowShowsThePictureOneToOneAndDrawsNothingElse) {
    HeadlessWindow w;
    Display display(w.window, w.windowDC, w.font, 240, 320);
    std::fill_n(display.getDisplayPixels(), 76800, Color(0xFFFF));
    display.beginDisplay();
    platform::moveWindow(w.window, 0, 0, 500 + 16, 700 + 39, true);
    platform::fillRect(w.windowDC, {0, 0, 500, 700}, platform::Brush{0x00FF0000});
    display.windowExposed();
    display.present();
    const uint32_t* window = headless::windowPixels();
    int32_t wrong = 0;
    for (int32_t y = 0; y < 700; ++y)
        for (int32_t x = 0; x < 500; ++x)
            wrong += window[y * 500 + x] != (x < 240 && y < 320 ? 0x00F8FCF8u : 0x00FF0000u);
    EXPECT_EQ(wrong, 0);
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
