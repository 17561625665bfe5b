#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/platform/backend.h"

// Device contexts and bitmaps live in memory on every back end: a memory
// context draws into its selected bitmap, a window context into the window's
// client area, which the back end hands out as a pixel surface.

struct platform::FontObject {
    uint8_t unused = 0;
};

struct platform::BitmapObject {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 32;
    std::unique_ptr<uint32_t[]> pixels;
    // Set while every pixel is known to hold uniformValue. Refilling such a
    // bitmap with the same colour, or ORing it when that colour is 0, then
    // changes nothing and is skipped: the per-frame clear of an overlay that
    // nothing draws into costs nothing.
    bool uniform = true;
    uint32_t uniformValue = 0;
};

struct platform::DeviceContextObject {
    WindowObject* window = nullptr; // null for a memory context
    BitmapObject* bitmap = nullptr; // selected into a memory context
    FontObject* font = nullptr;
    uint32_t textColor = 0;
};

namespace platform {
namespace {

FontObject stockGuiFont;

// The memory bitmap a context draws into, or null for a window.
BitmapObject* bitmapOf(DeviceContext context) {
    return context != nullptr && context->window == nullptr ? context->bitmap : nullptr;
}

void markDrawn(DeviceContext context) {
    if (BitmapObject* bitmap = bitmapOf(context)) bitmap->uniform = false;
    if (context->window != nullptr) backend::windowDrawn(context->window);
}

PixelTarget targetOf(DeviceContext context) {
    if (context == nullptr) return {};
    if (context->window != nullptr) return backend::windowPixels(context->window);
    BitmapObject* bitmap = context->bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr) return {};
    return {bitmap->pixels.get(), bitmap->width, bitmap->height, bitmap->width};
}

// Clips a width x height block placed at (x, y) in the target and at
// (sourceX, sourceY) in a source of sourceWidth x sourceHeight.
struct Span {
    int32_t x, y, sourceX, sourceY, width, height;
};
bool clip(Span& s, const PixelTarget& target, int32_t sourceWidth, int32_t sourceHeight) {
    if (s.x < 0) s.width += s.x, s.sourceX -= s.x, s.x = 0;
    if (s.y < 0) s.height += s.y, s.sourceY -= s.y, s.y = 0;
    if (s.sourceX < 0) s.width += s.sourceX, s.x -= s.sourceX, s.sourceX = 0;
    if (s.sourceY < 0) s.height += s.sourceY, s.y -= s.sourceY, s.sourceY = 0;
    s.width = std::min({s.width, target.width - s.x, sourceWidth - s.sourceX});
    s.height = std::min({s.height, target.height - s.y, sourceHeight - s.sourceY});
    return s.width > 0 && s.height > 0 && target.pixels != nullptr;
}

// The source row or column of successive destination pixels when a span of
// sourceSize pixels is stretched over destinationSize: pixel i takes source
// position first + floor(i * sourceSize / destinationSize), stepped without a
// division per pixel.
class Stepper {
  public:
    Stepper(int32_t first, int32_t skipped, int32_t sourceSize, int32_t destinationSize)
        : whole(sourceSize / destinationSize), fraction(sourceSize % destinationSize),
          divisor(destinationSize) {
        const int64_t travelled = static_cast<int64_t>(skipped) * sourceSize;
        position = first + static_cast<int32_t>(travelled / destinationSize);
        remainder = static_cast<int32_t>(travelled % destinationSize);
    }
    int32_t at() const { return position; }
    void next() {
        position += whole;
        remainder += fraction;
        if (remainder >= divisor) {
            remainder -= divisor;
            ++position;
        }
    }

  private:
    int32_t whole;
    int32_t fraction;
    int32_t divisor;
    int32_t position = 0;
    int32_t remainder = 0;
};

// The stretching half of blitImage. Destination pixels whose source pixel
// lies outside the image are left as they are. Every destination row that
// takes the same source row as the row above it is a copy of that row, so an
// enlargement by N expands each source row once and copies it N - 1 times.
void stretchImage(const PixelTarget& target, const Rect& to, const Rect& from,
                  const uint32_t* image, int32_t imageWidth, int32_t imageHeight, bool bottomUp) {
    const int32_t toWidth = to.right - to.left;
    const int32_t toHeight = to.bottom - to.top;
    const int32_t fromWidth = from.right - from.left;
    const int32_t fromHeight = from.bottom - from.top;
    if (target.pixels == nullptr || toWidth <= 0 || toHeight <= 0 || fromWidth <= 0 ||
        fromHeight <= 0)
        return;
    const int32_t top = std::max(to.top, 0);
    const int32_t bottom = std::min(to.bottom, target.height);
    // The destination columns whose source column is inside the image.
    int32_t left = -1;
    int32_t right = -1;
    Stepper column(from.left, std::max(to.left, 0) - to.left, fromWidth, toWidth);
    for (int32_t x = std::max(to.left, 0); x < std::min(to.right, target.width);
         ++x, column.next()) {
        if (column.at() < 0 || column.at() >= imageWidth) continue;
        if (left < 0) left = x;
        right = x + 1;
    }
    if (left < 0 || top >= bottom) return;
    const size_t rowBytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
    const uint32_t* previous = nullptr;
    int32_t previousRow = -1;
    Stepper row(from.top, top - to.top, fromHeight, toHeight);
    for (int32_t y = top; y < bottom; ++y, row.next()) {
        const int32_t imageRow = row.at();
        if (imageRow < 0 || imageRow >= imageHeight) continue;
        uint32_t* out = target.pixels + static_cast<size_t>(y) * target.pitch;
        if (imageRow == previousRow) {
            std::memcpy(out + left, previous + left, rowBytes);
        } else {
            const int32_t stored = bottomUp ? imageHeight - 1 - imageRow : imageRow;
            const uint32_t* in = image + static_cast<size_t>(stored) * imageWidth;
            Stepper source(from.left, left - to.left, fromWidth, toWidth);
            for (int32_t x = left; x < right; ++x, source.next())
                out[x] = in[source.at()];
        }
        previous = out;
        previousRow = imageRow;
    }
}

struct ClassEntry {
    char name[32];
    WindowProc procedure;
};
constexpr int32_t kMaxClasses = 4;
ClassEntry classes[kMaxClasses];

// The thread's queue of posted messages, and the pending quit.
constexpr int32_t kQueueSize = 64;
Message posted[kQueueSize];
int32_t postedHead = 0;
int32_t postedCount = 0;
bool quitPending = false;
int32_t quitCode = 0;
// The desktop API keeps no queue of mouse moves: the pointer's latest
// position waits as one pending move, handed out when nothing else is
// waiting. Motion therefore never stands between the user and a key.
bool movePending = false;
Message pendingMove;

} // namespace

DeviceContext getWindowDC(Window window) {
    if (window == nullptr) return nullptr;
    auto* context = new DeviceContextObject;
    context->window = window;
    return context;
}

DeviceContext createCompatibleDC(DeviceContext) {
    return new DeviceContextObject;
}

void releaseDC(DeviceContext context) {
    delete context;
}

Font getStockGuiFont() {
    return &stockGuiFont;
}

void selectFont(DeviceContext context, Font font) {
    if (context != nullptr) context->font = font;
}

void setTextColor(DeviceContext context, uint8_t red, uint8_t green, uint8_t blue) {
    if (context != nullptr) context->textColor = createSolidBrush(red, green, blue).rgb;
}

Bitmap createCompatibleBitmap(DeviceContext, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* bitmap = new BitmapObject;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->pixels = std::make_unique<uint32_t[]>(static_cast<size_t>(width) * height);
    return bitmap;
}

Bitmap createDIBitmap(DeviceContext reference, const BitmapInfo& info, const void* bits) {
    const int32_t height = info.height < 0 ? -info.height : info.height;
    Bitmap bitmap = createCompatibleBitmap(reference, info.width, height);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    DeviceContextObject context;
    context.bitmap = bitmap;
    blitImage(&context, {0, 0, info.width, height}, {0, 0, info.width, height}, bits, info);
    return bitmap;
}

void deleteBitmap(Bitmap bitmap) {
    delete bitmap;
}

void selectBitmap(DeviceContext context, Bitmap bitmap) {
    if (context != nullptr && context->window == nullptr) context->bitmap = bitmap;
}

int32_t getBitmapDepth(Bitmap bitmap) {
    return bitmap != nullptr ? bitmap->depth : 0;
}

Brush createSolidBrush(uint8_t red, uint8_t green, uint8_t blue) {
    return {static_cast<uint32_t>(blue) | static_cast<uint32_t>(green) << 8 |
            static_cast<uint32_t>(red) << 16};
}

void fillRect(DeviceContext context, const Rect& rect, Brush brush) {
    const PixelTarget target = targetOf(context);
    Span s{rect.left, rect.top, 0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (!clip(s, target, s.width, s.height)) return;
    BitmapObject* bitmap = bitmapOf(context);
    if (bitmap != nullptr && bitmap->uniform && bitmap->uniformValue == brush.rgb) return;
    for (int32_t y = 0; y < s.height; ++y) {
        uint32_t* row = target.pixels + static_cast<size_t>(s.y + y) * target.pitch + s.x;
        std::fill(row, row + s.width, brush.rgb);
    }
    markDrawn(context);
    if (bitmap != nullptr && s.width == bitmap->width && s.height == bitmap->height) {
        bitmap->uniform = true;
        bitmap->uniformValue = brush.rgb;
    }
}

void blitImage(DeviceContext destination, const Rect& destinationRect, const Rect& sourceRect,
               const void* bits, const BitmapInfo& info) {
    if (destination == nullptr || bits == nullptr || info.bitCount != 32 || info.width <= 0) return;
    if (destination->window != nullptr) backend::imageBlitted(destination->window, bits, info);
    const PixelTarget target = targetOf(destination);
    const bool bottomUp = info.height > 0;
    const int32_t imageHeight = bottomUp ? info.height : -info.height;
    if (destinationRect.right - destinationRect.left != sourceRect.right - sourceRect.left ||
        destinationRect.bottom - destinationRect.top != sourceRect.bottom - sourceRect.top) {
        stretchImage(target, destinationRect, sourceRect, static_cast<const uint32_t*>(bits),
                     info.width, imageHeight, bottomUp);
        return markDrawn(destination);
    }
    Span s{
        destinationRect.left,
        destinationRect.top,
        sourceRect.left,
        sourceRect.top,
        std::min(destinationRect.right - destinationRect.left, sourceRect.right - sourceRect.left),
        std::min(destinationRect.bottom - destinationRect.top, sourceRect.bottom - sourceRect.top)};
    if (!clip(s, target, info.width, imageHeight)) return;
    const auto* image = static_cast<const uint32_t*>(bits);
    for (int32_t y = 0; y < s.height; ++y) {
        const int32_t imageRow = s.sourceY + y;
        const int32_t stored = bottomUp ? imageHeight - 1 - imageRow : imageRow;
        const uint32_t* from = image + static_cast<size_t>(stored) * info.width + s.sourceX;
        std::memcpy(target.pixels + static_cast<size_t>(s.y + y) * target.pitch + s.x, from,
                    static_cast<size_t>(s.width) * sizeof(uint32_t));
    }
    markDrawn(destination);
}

void blitOr(DeviceContext destination, int32_t x, int32_t y, int32_t width, int32_t height,
            DeviceContext source, int32_t sourceX, int32_t sourceY) {
    const PixelTarget target = targetOf(destination);
    const PixelTarget from = targetOf(source);
    Span s{x, y, sourceX, sourceY, width, height};
    if (!clip(s, target, from.width, from.height) || from.pixels == nullptr) return;
    const BitmapObject* sourceBitmap = bitmapOf(source);
    if (sourceBitmap != nullptr && sourceBitmap->uniform && sourceBitmap->uniformValue == 0) return;
    for (int32_t row = 0; row < s.height; ++row) {
        uint32_t* to = target.pixels + static_cast<size_t>(s.y + row) * target.pitch + s.x;
        const uint32_t* in =
            from.pixels + static_cast<size_t>(s.sourceY + row) * from.pitch + s.sourceX;
        for (int32_t i = 0; i < s.width; ++i)
            to[i] |= in[i];
    }
    markDrawn(destination);
}

bool registerWindowClass(const char* className, WindowProc procedure) {
    if (className == nullptr || procedure == nullptr) return false;
    if (std::strlen(className) >= sizeof(classes[0].name)) return false;
    for (ClassEntry& entry : classes) {
        if (entry.procedure == nullptr || std::strcmp(entry.name, className) == 0) {
            std::strcpy(entry.name, className);
            entry.procedure = procedure;
            return true;
        }
    }
    return false;
}

void postQuitMessage(int32_t exitCode) {
    quitPending = true;
    quitCode = exitCode;
}

intptr_t dispatchMessage(const Message& message) {
    if (message.window == nullptr) return 0;
    const WindowProc procedure = backend::procedureOf(message.window);
    if (procedure == nullptr) return 0;
    return procedure(message.window, message.kind, message.wParam, message.lParam);
}

// Key messages carry virtual-key codes already; there are no character
// messages to derive.
void translateMessage(const Message&) {}

intptr_t defWindowProc(Window window, MessageKind kind, uintptr_t, intptr_t) {
    if (kind == MessageKind::Close) destroyWindow(window);
    return 0;
}

namespace shared {

WindowProc findWindowClass(const char* className) {
    if (className == nullptr) return nullptr;
    for (const ClassEntry& entry : classes)
        if (entry.procedure != nullptr && std::strcmp(entry.name, className) == 0)
            return entry.procedure;
    return nullptr;
}

bool takePosted(Message& message) {
    if (quitPending) {
        quitPending = false;
        message = {nullptr, MessageKind::Quit, static_cast<uintptr_t>(quitCode), 0};
        return true;
    }
    if (postedCount == 0) return false;
    message = posted[postedHead];
    postedHead = (postedHead + 1) % kQueueSize;
    --postedCount;
    return true;
}

bool postMessage(const Message& message) {
    if (postedCount == kQueueSize) return false;
    posted[(postedHead + postedCount) % kQueueSize] = message;
    ++postedCount;
    return true;
}

bool postInput(const Message& message) {
    switch (message.kind) {
    case MessageKind::MouseMove:
        pendingMove = message; // a newer position replaces the older
        movePending = true;
        return true;
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonUp:
        // A click comes after the motion that led to it, so the position it
        // leaves behind is the newest one.
        if (movePending) {
            if (postedCount + 2 > kQueueSize) return false;
            postMessage(pendingMove);
            movePending = false;
        }
        return postMessage(message);
    default: return postMessage(message);
    }
}

bool takeMouseMove(Message& message) {
    if (!movePending) return false;
    message = pendingMove;
    movePending = false;
    return true;
}

void forgetWindow(Window window) {
    if (movePending && pendingMove.window == window) movePending = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < postedCount; ++i) {
        const Message& message = posted[(postedHead + i) % kQueueSize];
        if (message.window != window) posted[(postedHead + kept++) % kQueueSize] = message;
    }
    postedCount = kept;
}

void resetQueue() {
    movePending = false;
    postedHead = 0;
    postedCount = 0;
    quitPending = false;
    quitCode = 0;
}

} // namespace shared
} // namespace platform
