/*
 * Checks the way from RGB565 pixels in the FrameBuffer to the picture a window shows, and how the
 * engine wires up the parts involved. Tests write Colors into the display's 240 x 320 pixels, call
 * beginDisplay, without which present does nothing, and then present. The headless back end
 * records the picture it was handed, which is compared with toBlitWord of the source pixels.
 * Window size, scaling and full screen change only where that picture goes, while messages change
 * the picture itself but not the FrameBuffer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/display.h"
#include "headless_window.h"

namespace {

namespace headless = platform::headless;

// Packing cuts off the low three bits of red and blue and the low two of green. So 7, 3, 7 becomes
// 0, while 8, 4, 8 sets the lowest bit of each field: 0x0800 + 0x0020 + 0x0001 = 0x0821.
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

// The bits lost in packing come back as zeros, not stretched to 255: full red or blue reads 0xF8
// and full green 0xFC.
TEST(Color, ReadsBackWithTheLowBitsClear) {
    EXPECT_EQ(toBlitWord(Color(0xFFFF)), 0x00F8FCF8u);
    EXPECT_EQ(toBlitWord(Color(0xF800)), 0x00F80000u);
    EXPECT_EQ(toBlitWord(Color(0x07E0)), 0x0000FC00u);
    EXPECT_EQ(toBlitWord(Color(0x001F)), 0x000000F8u);
}

TEST(Color, BlitWordsAreTheComponentsReadBackForEveryValue) {
    // Mismatches are counted and checked once, so a broken conversion gives one failure instead of
    // up to 65536.
    int32_t wrong = 0;
    for (uint32_t value = 0; value < 65536; ++value) {
        const Color c(static_cast<uint16_t>(value));
        // A blit word holds blue in bits 0-7, green in 8-15 and red in 16-23.
        const uint32_t expected = static_cast<uint32_t>(c.blue()) |
                                  static_cast<uint32_t>(c.green()) << 8 |
                                  static_cast<uint32_t>(c.red()) << 16;
        wrong += toBlitWord(c) != expected;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Draw2D, ClearFillsTheWholeSurface) {
    HeadlessWindow w;
    Display display(w.window, 240, 320);
    Draw2D surface;
    surface.setSize(240, 320);
    // The surface draws straight into the display's FrameBuffer, so the clears below change the
    // 240 * 320 = 76800 pixels that present would show.
    surface.setPixels(display.getDisplayPixels());
    Color* pixels = surface.getPixels();
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0; }))
        << "the FrameBuffer starts black";
    surface.clear(255, 0, 0);
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0xF800; }));
    surface.clear(0, 0, 0);
    EXPECT_TRUE(std::all_of(pixels, pixels + 76800, [](Color c) { return c.value == 0; }));
}

// What the window was handed, checked against the FrameBuffer: every pixel
// converted, the top row first.
int32_t pictureMismatches(const Color* frame) {
    const headless::PresentedImage shown = headless::lastPresented();
    // With no picture, or one of another size, -1 makes a comparison with 0 fail and keeps the
    // loop from reading out of bounds.
    if (shown.pixels == nullptr || shown.width != 240 || shown.height != 320) return -1;
    int32_t wrong = 0;
    for (int32_t i = 0; i < 240 * 320; ++i)
        wrong += shown.pixels[i] != toBlitWord(frame[i]);
    return wrong;
}

// Every pixel different along both axes, so that any flip or shift shows.
void fillPattern(Color* frame) {
    for (int32_t y = 0; y < 320; ++y)
        for (int32_t x = 0; x < 240; ++x)
            frame[x + y * 240] = Color(static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                                       static_cast<uint8_t>(x ^ y));
}

// Members are built in the order they stand: the display needs the window, and frame points into
// the display's pixels. Reordering them would use a member before it is built.
class Present : public ::testing::Test {
  protected:
    HeadlessWindow w;
    Display display{w.window, 240, 320};
    Color* frame = display.getDisplayPixels();
};

// The early present must leave no trace at all, neither a count nor a picture; the same call
// counts once beginDisplay has run.
TEST_F(Present, DrawsNothingBeforeBeginDisplay) {
    std::fill_n(frame, 76800, Color(0xFFFF));
    display.present();
    EXPECT_EQ(headless::presentCount(), 0u);
    EXPECT_EQ(headless::lastPresented().pixels, nullptr);
    display.beginDisplay();
    display.present();
    EXPECT_EQ(headless::presentCount(), 1u);
    EXPECT_TRUE(display.isReady());
}

TEST_F(Present, RowZeroWhiteShowsAtTheTop) {
    std::fill_n(frame, 240, Color(255, 255, 255));
    display.beginDisplay();
    display.present();
    const headless::PresentedImage shown = headless::lastPresented();
    ASSERT_NE(shown.pixels, nullptr);
    // Rows 0 and 1 catch a shift by one row, row 319 a picture turned upside down, and the two end
    // columns a row that is cut short or runs over.
    for (int32_t y : {0, 1, 319})
        for (int32_t x : {0, 239})
            EXPECT_EQ(shown.pixels[y * 240 + x], y == 0 ? 0x00F8FCF8u : 0u) << x << "," << y;
}

// The designed window: the picture 1:1 at the top-left corner of the client
// area, and nothing asked of the rest, even in a larger window.
TEST_F(Present, ConvertsEveryPixelOneToOneAtTheTopLeftOfAnyWindow) {
    fillPattern(frame);
    display.beginDisplay();
    // The second client area would hold the picture at scale 2 (480 x 640), which shows that an
    // unscaled display does not grow to fit.
    for (const platform::Size client : {platform::Size{240, 320}, platform::Size{500, 700}}) {
        SCOPED_TRACE(testing::Message() << client.width << "x" << client.height);
        headless::resizeWindow(client.width, client.height);
        display.present();
        EXPECT_EQ(pictureMismatches(frame), 0);
        const headless::PresentedImage shown = headless::lastPresented();
        EXPECT_EQ(shown.destination, (platform::Rect{0, 0, 240, 320}));
        EXPECT_FALSE(shown.letterbox);
        EXPECT_EQ(shown.client, client);
    }
}

TEST_F(Present, KeepsWorkingAfterEndDisplayAndAllocatesNothingPerFrame) {
    display.beginDisplay();
    display.present();
    // Both addresses are kept to compare after the second present: the same ones again mean that
    // the buffers are reused from frame to frame.
    const uint32_t* converted = display.getPresentedPixels();
    const uint32_t* recorded = headless::lastPresented().pixels;
    display.endDisplay();
    // Changing a pixel between the presents proves that the second one converts the FrameBuffer
    // again and does not just hand over the old picture.
    frame[0] = Color(0, 0, 255);
    display.present();
    EXPECT_EQ(headless::presentCount(), 2u);
    EXPECT_EQ(display.getPresentedPixels(), converted);
    EXPECT_EQ(headless::lastPresented().pixels, recorded);
    EXPECT_EQ(headless::lastPresented().pixels[0], 0x000000F8u);
}

// The scaled presenter in a window made for it: the picture goes to the
// largest whole scale that fits, centred, with a black letterbox around it.
TEST(ScaledPresent, FitsEveryClientAreaAtTheLargestWholeScaleCentredOnBlack) {
    HeadlessWindow w;
    Display display(w.window, 240, 320);
    fillPattern(display.getDisplayPixels());
    display.setScaled(true);
    display.beginDisplay();
    struct Case {
        int32_t clientWidth, clientHeight;
        Viewport expected;
    };
    // A viewport is scale, left, top, width, height. For 800 x 700 the width allows 3 but the
    // height only 2, so the picture is 480 x 640 with margins (800 - 480) / 2 = 160 and (700 -
    // 640) / 2 = 30. A client area smaller than the picture, such as 100 x 50, still gets scale 1
    // at 0, 0 and no negative margins.
    const Case cases[] = {
        {480, 640, {2, 0, 0, 480, 640}},      {720, 960, {3, 0, 0, 720, 960}},
        {800, 700, {2, 160, 30, 480, 640}},   {240, 320, {1, 0, 0, 240, 320}},
        {1000, 1300, {4, 20, 10, 960, 1280}}, {100, 50, {1, 0, 0, 240, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clientWidth << "x" << c.clientHeight);
        headless::resizeWindow(c.clientWidth, c.clientHeight);
        display.present();
        const Viewport& v = c.expected;
        EXPECT_EQ(display.getViewport(), v);
        const headless::PresentedImage shown = headless::lastPresented();
        EXPECT_EQ(shown.destination,
                  (platform::Rect{v.left, v.top, v.left + v.width, v.top + v.height}));
        // The letterbox is asked for even where the picture fills the client area exactly, as at
        // 480 x 640.
        EXPECT_TRUE(shown.letterbox);
        EXPECT_EQ(pictureMismatches(display.getDisplayPixels()), 0) << "the picture itself is 1:1";
    }
}

TEST(ScaledPresent, FullScreenCoversTheDesktopAndGivesTheWindowBack) {
    HeadlessWindow w;
    Display display(w.window, 240, 320);
    display.setScaled(true);
    display.beginDisplay();
    // A size other than the designed 240 x 320 shows that leaving full screen restores the size
    // the window had before, not its first one.
    headless::resizeWindow(480, 640);
    display.present();
    ASSERT_TRUE(display.setFullscreen(true));
    EXPECT_TRUE(display.isFullscreen());
    EXPECT_TRUE(headless::mainWindow().fullscreen);
    display.present();
    // The desktop's height sets the scale: 1080 / 320 gives 3. The 720 x 960 picture then leaves
    // 600 pixels on the left and 60 at the top.
    EXPECT_EQ(display.getViewport(), (Viewport{3, 600, 60, 720, 960}));
    EXPECT_EQ(headless::lastPresented().destination, (platform::Rect{600, 60, 1320, 1020}));
    EXPECT_EQ(headless::lastPresented().client,
              (platform::Size{headless::kDesktopWidth, headless::kDesktopHeight}));
    // The margin is taken off before dividing by the scale, and the rest is dropped: (632 - 600) /
    // 3 is 10 and (122 - 60) / 3 is 20.
    EXPECT_EQ(display.toFramePoint(632, 122).x, 10);
    EXPECT_EQ(display.toFramePoint(632, 122).y, 20);
    ASSERT_TRUE(display.setFullscreen(false));
    display.present();
    EXPECT_EQ(platform::clientSize(w.window), (platform::Size{480, 640}));
    EXPECT_EQ(display.getViewport(), (Viewport{2, 0, 0, 480, 640}));
    EXPECT_EQ(headless::lastPresented().destination, (platform::Rect{0, 0, 480, 640}));
}

TEST(UnscaledPresent, AFullScreenDesignedWindowIsScaledOnlyWhileFullScreen) {
    HeadlessWindow w;
    Display display(w.window, 240, 320);
    display.beginDisplay();
    EXPECT_FALSE(display.isScaled());
    ASSERT_TRUE(display.setFullscreen(true));
    // The answer changes with the switch itself, before any present.
    EXPECT_TRUE(display.isScaled());
    display.present();
    EXPECT_EQ(display.getViewport().scale, 3);
    EXPECT_TRUE(headless::lastPresented().letterbox);
    ASSERT_TRUE(display.setFullscreen(false));
    EXPECT_FALSE(display.isScaled());
    // Checked before the next present: leaving full screen must put the viewport back at once, or
    // mouse points arriving in between would still be mapped at scale 3.
    EXPECT_EQ(display.getViewport(), (Viewport{1, 0, 0, 240, 320}));
    // An unscaled display hands points through unchanged, even one beyond the picture's 240
    // columns.
    EXPECT_EQ(display.toFramePoint(300, 400).x, 300) << "client pixels again";
    display.present();
    EXPECT_EQ(headless::lastPresented().destination, (platform::Rect{0, 0, 240, 320}));
    EXPECT_FALSE(headless::lastPresented().letterbox);
}

// A message is drawn into the picture the window is handed, and only
// there: the FrameBuffer keeps the application's pixels, and once the
// message has had its frames the window gets exactly those again.
TEST_F(Present, AMessageShowsInThePresentedPictureAndNeverInTheFrameBuffer) {
    fillPattern(frame);
    const std::vector<Color> before(frame, frame + 76800);
    display.beginDisplay();
    Messages& messages = display.getMessages();
    messages.show("Saved to slot 1", 2);
    // The box is taken while the message is still due, because the third present needs the same
    // rectangle to show that nothing is left in it.
    const platform::Rect box = messages.box(240, 320);
    ASSERT_GT(box.right, box.left);
    for (int32_t present = 1; present <= 3; ++present) {
        SCOPED_TRACE(testing::Message() << "present " << present);
        display.present();
        EXPECT_TRUE(std::equal(before.begin(), before.end(), frame)) << "the FrameBuffer";
        const headless::PresentedImage shown = headless::lastPresented();
        ASSERT_NE(shown.pixels, nullptr);
        int32_t changedInBox = 0;
        int32_t changedOutside = 0;
        for (int32_t y = 0; y < 320; ++y)
            for (int32_t x = 0; x < 240; ++x) {
                // Any difference from the converted FrameBuffer counts as drawn by the message,
                // whatever its colour.
                const bool changed = shown.pixels[y * 240 + x] != toBlitWord(frame[y * 240 + x]);
                const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                (inBox ? changedInBox : changedOutside) += changed;
            }
        EXPECT_EQ(changedOutside, 0);
        if (present <= 2) {
            // More than half of the box must differ, so its background has to be filled and not
            // only the letters drawn. Asking for every pixel would be too strict, since the
            // pattern may happen to hold the colour drawn over it.
            EXPECT_GT(changedInBox, (box.right - box.left) * (box.bottom - box.top) / 2);
        } else {
            EXPECT_EQ(changedInBox, 0) << "gone after its two frames";
        }
    }
}

// A visible part of the FrameBuffer, from its top-left corner, is the
// picture: the window gets only those pixels (the FrameBuffer's rows as
// its pitch), 1:1 at its top-left, or scaled and centred in a larger
// client area; messages go over that part.
TEST(CroppedPresent, ShowsTheVisiblePartAloneAndCentresItWhenScaled) {
    HeadlessWindow w;
    Display display(w.window, 240, 320);
    fillPattern(display.getDisplayPixels());
    display.setVisible({224, 288});
    EXPECT_EQ(display.getVisible(), (platform::Size{224, 288}));
    display.beginDisplay();
    struct Case {
        bool scaled;
        platform::Size client;
        platform::Rect destination;
    };
    // The scale comes from the visible 224 x 288, not from the whole FrameBuffer. At 672 x 900 it
    // is 3, which gives 672 x 864 and leaves (900 - 864) / 2 = 18 rows above, so the bottom edge
    // is at 882.
    const Case cases[] = {
        {false, {224, 288}, {0, 0, 224, 288}},
        {true, {448, 576}, {0, 0, 448, 576}},
        {true, {672, 900}, {0, 18, 672, 882}},
        // A 1920 x 1080 desktop: scale 3, centred.
        {true, {1920, 1080}, {624, 108, 1296, 972}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height);
        // Scaling is switched after beginDisplay and takes effect with the next present.
        display.setScaled(c.scaled);
        headless::resizeWindow(c.client.width, c.client.height);
        display.present();
        const headless::PresentedImage shown = headless::lastPresented();
        ASSERT_EQ(shown.width, 224);
        ASSERT_EQ(shown.height, 288);
        EXPECT_EQ(shown.destination, c.destination);
        int32_t wrong = 0;
        // The two pictures have different row lengths: the recorded one is packed at 224 pixels,
        // the FrameBuffer keeps 240. Pixel (0, 1) is therefore at index 224 in one and 240 in the
        // other.
        for (int32_t y = 0; y < 288; ++y)
            for (int32_t x = 0; x < 224; ++x)
                wrong += shown.pixels[y * 224 + x] !=
                         toBlitWord(display.getDisplayPixels()[y * 240 + x]);
        EXPECT_EQ(wrong, 0);
    }
    display.getMessages().hold("PAUSED");
    display.present();
    // The box is asked for with the visible size, since the message is placed within that part: it
    // ends two rows above 288. With 320 rows it would be looked for in the wrong place.
    const platform::Rect box = display.getMessages().box(224, 288);
    EXPECT_EQ(box.bottom, 286) << "at the bottom of the visible part";
    EXPECT_EQ(headless::lastPresented().pixels[box.top * 224 + box.left], Messages::kBox);
    // Back to the whole FrameBuffer, and a part larger than it is all of it.
    for (const platform::Size part : {platform::Size{0, 0}, platform::Size{241, 100}}) {
        // One side too large is enough: 241 columns do not fit, though 100 rows would. An empty
        // size also selects the whole FrameBuffer.
        display.setVisible(part);
        EXPECT_EQ(display.getVisible(), (platform::Size{240, 320}));
    }
}

TEST(MainWindow, IsKuvwinAt400By300WithTheDesignedClientAreaShown) {
    HeadlessWindow w;
    ASSERT_NE(w.window, nullptr);
    const headless::WindowState shown = headless::mainWindow();
    EXPECT_TRUE(shown.open);
    EXPECT_TRUE(shown.shown);
    EXPECT_STREQ(shown.title, "kuvwin");
    EXPECT_EQ(shown.x, 400);
    EXPECT_EQ(shown.y, 300);
    EXPECT_EQ(shown.client, (platform::Size{240, 320}));
    // The size is read through the platform call as well as from the recorded state, so the two
    // must agree.
    EXPECT_EQ(platform::clientSize(w.window), (platform::Size{240, 320}));
}

TEST(MainWindow, FailsWhenNoWindowCanBeMade) {
    // No HeadlessWindow here: the test calls createMainWindow itself, after the script has been
    // told to refuse.
    platform::headless::resetScript();
    platform::headless::setWindowCreationFails(true);
    EXPECT_EQ(createMainWindow(), nullptr);
    EXPECT_STREQ(platform::windowError(), "the script refuses");
    // The script's state outlives the test, so the refusal is taken back for the tests that
    // follow.
    platform::headless::setWindowCreationFails(false);
}

// An Engine whose hooks do nothing, so that what the tests see comes from Engine itself. The
// accessors open up its surface, display and audio player.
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
    // The surface and the display must share one FrameBuffer, or what the application draws would
    // never be presented.
    EXPECT_EQ(engine.surface().getPixels(), engine.presenter().getDisplayPixels());
    EXPECT_EQ(engine.surface().getWidth(), 240);
    EXPECT_EQ(engine.surface().getHeight(), 320);
    EXPECT_EQ(engine.player().getMasterVolume(), 255);
    const WaveFormat format = engine.player().getWaveFormat();
    EXPECT_EQ(format.formatTag, 1);
    EXPECT_EQ(format.channels, 1);
    EXPECT_EQ(format.samplesPerSecond, 16000u);
    // The byte rate follows from the rest: 16000 samples of 16 bits on one channel are 16000 * 2 =
    // 32000 bytes a second.
    EXPECT_EQ(format.bytesPerSecond, 32000u);
    EXPECT_EQ(format.blockAlign, 2);
    EXPECT_EQ(format.bitsPerSample, 16);
    // Construction alone does not make the display ready; start does, as the next test shows.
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
    // Exactly one present also means that start and stop presented nothing themselves; the tick
    // did.
    EXPECT_EQ(headless::presentCount(), 1u) << "present goes on after stop";
    engine.resume();
    EXPECT_EQ(engine.isRunning(), 1);
    // Stopping and resuming must leave the surface bound to the same pixels.
    EXPECT_EQ(engine.surface().getPixels(), engine.presenter().getDisplayPixels());
}

} // namespace
