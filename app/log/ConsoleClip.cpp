/*
 * Draws the debug console from generated rectangles and text fields, and keeps the whole text
 * apart from the lines on display. Changes to the text or to the scroll offset end in showLines,
 * which cuts the visible window out of mText. The clip is built once; show then hands its
 * ownership to the parent and hide takes it back, so an empty mOwned after building means that the
 * console is on screen.
 */
#include "app/log/ConsoleClip.h"

#include <algorithm>
#include <cmath>

#include "runtime/clip/ArtSymbol.h"

namespace app {

namespace {

// One frame of own art: an opaque rectangle (none: a plain container).
std::shared_ptr<const rt::ArtSymbol> plainSymbol(const char* name, const rt::ArtRect& rect, bool filled,
                                                 uint32_t color) {
    auto s = std::make_shared<rt::ArtSymbol>();
    s->name = name;
    s->frames = 1;
    // The per-frame tables have two entries for one frame because frames count from 1, as
    // bounds[1] below does.
    s->labelOn.assign(2, std::string());
    s->labelInForce.assign(2, std::string());
    s->stops.assign(2, true);
    if (filled) {
        rt::ArtShape shape;
        shape.type = rt::ArtShape::Type::Rect;
        shape.rect = rect;
        rt::ArtFill fill;
        fill.color = color;
        shape.fill = fill;
        s->shapes.push_back(std::move(shape));
        s->bounds[1] = rect;
    }
    return s;
}

// The platform's default font has no metrics here; an average advance of 0.6 of the size
// sizes a short label closely enough.
double labelWidth(const std::string& text, double size) {
    return std::ceil(static_cast<double>(text.size()) * size * 0.6);
}

}  // namespace

// The rectangle is sized before the label exists, from the same estimate: "Copy" gives 4 * 30 *
// 0.6 = 72, plus 20 of padding, so 92 wide and 36 + 20 = 56 high.
LogButton::LogButton(const std::string& label)
    : rt::Clip(
          plainSymbol("LogButton",
                      rt::ArtRect{0, 0, labelWidth(label, LABEL_SIZE) + 2 * PADDING, LABEL_SIZE * 1.2 + 2 * PADDING},
                      true, COLOR),
          label) {
    rt::ArtText art;
    art.text = label;
    art.size = LABEL_SIZE;
    art.width = labelWidth(label, LABEL_SIZE);
    art.height = LABEL_SIZE * 1.2;
    auto text = std::make_unique<rt::ClipText>("label", art);
    text->setPosition(PADDING, PADDING);
    mLabel = &add(std::move(text));
    // Keeps the label from being a mouse target of its own, so that the button receives the click.
    setMouseChildren(false);
}

const std::string& LogButton::label() const { return mLabel->text(); }

ConsoleClip::ConsoleClip(rt::Clip* parent, std::function<Geometry()> geometry)
    : mParent(parent), mGeometry(std::move(geometry)) {}

ConsoleClip::~ConsoleClip() {
    // On screen the parent owns the clip, whose listeners capture this console, so it must leave
    // the parent now. The parent therefore has to outlive the console. Off screen, mOwned frees
    // the clip.
    if (isOnScreen()) mParent->removeChild(mClip);
}

void ConsoleClip::build() {
    // Callers run this before each use; the geometry is read on the first pass, and later screen
    // changes do not reach a built console.
    if (mIsCreated) return;
    const Geometry g = mGeometry ? mGeometry() : Geometry{};
    mOwned = std::make_unique<rt::Clip>(plainSymbol("ConsoleClip", {}, false, 0), "console");
    // This plain pointer stays valid while ownership moves between mOwned and the parent.
    mClip = mOwned.get();
    mClip->setScaleX(g.scale);
    mClip->setScaleY(g.scale);

    rt::ArtText art;
    art.width = g.width;
    art.height = std::max(0.0, g.height - BOTTOM_ROOM);
    art.size = TEXT_SIZE;
    art.color = 0xFFFFFF;
    art.multiline = true;
    // Under the field, to take the drags that scroll it.
    auto back = std::make_unique<rt::Clip>(
        plainSymbol("ConsoleBack", rt::ArtRect{0, 0, art.width, art.height}, true, BACK_COLOR), "back");
    rt::Clip* backClip = &mClip->add(std::move(back));
    mTextField = &mClip->add(std::make_unique<rt::ClipText>("field", art));
    backClip->addEventListener(rt::ClipNode::MOUSE_DOWN, [this](rt::Event& e) {
        if (const auto* p = e.dataAs<rt::ClipPointer>()) mDragY = p->stageY;
    });
    // The scale is captured because the pointer reports stage units, while the line height is in
    // logical ones.
    backClip->addEventListener(rt::ClipNode::MOUSE_UP, [this, scale = g.scale](rt::Event& e) {
        const auto* p = e.dataAs<rt::ClipPointer>();
        if (!p || !mDragY) return;
        // At scale 2 a line covers 16.8 * 2 = 33.6 stage units, so a drag of 67.2 down gives +2,
        // two lines towards the start. A scale of zero or less counts as 1 to keep the division
        // sound.
        const double lines = (p->stageY - *mDragY) / (LINE_HEIGHT * (scale > 0 ? scale : 1));
        mDragY.reset();
        scrollBy(static_cast<int>(std::lround(lines)));
    });

    mCopyButton = &mClip->add(std::make_unique<LogButton>("Copy"));
    mClearButton = &mClip->add(std::make_unique<LogButton>("Clear"));
    mCloseButton = &mClip->add(std::make_unique<LogButton>("Close"));
    const double y = art.height + BUTTONS_GAP_Y;
    // Three buttons leave four equal gaps: widths of 92, 110 and 110 in 960 give (960 - 312) / 4 =
    // 162, and x runs 162, 416, 688.
    const double gap = (art.width - mCopyButton->width() - mClearButton->width() - mCloseButton->width()) / 4;
    double x = gap;
    for (LogButton* b : {mCopyButton, mClearButton, mCloseButton}) {
        b->setPosition(x, y);
        x += b->width() + gap;
    }
    // Handlers are looked up at the click, so that a later setButtonHandlers holds.
    mCopyButton->addEventListener(rt::ClipNode::CLICK, [this](rt::Event&) {
        if (mOnCopy) mOnCopy();
    });
    mClearButton->addEventListener(rt::ClipNode::CLICK, [this](rt::Event&) {
        if (mOnClear) mOnClear();
    });
    mCloseButton->addEventListener(rt::ClipNode::CLICK, [this](rt::Event&) {
        if (mOnClose) mOnClose();
    });
    mIsCreated = true;
}

void ConsoleClip::show(const std::string& text) {
    if (!mParent || isOnScreen()) return;
    build();
    mText = text;
    mBack = 0;
    // Moving empties mOwned, which is what makes isOnScreen true from here on.
    mParent->addChild(std::move(mOwned));
    scrollToEnd();
}

void ConsoleClip::appendText(const std::string& text) {
    // Text is also taken while the console is off screen, but show replaces it with its own.
    if (!mParent) return;
    build();
    mText += text;
    if (mBack > 0) {
        // Scrolled back: the lines shown stay where they are.
        mBack += static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        showLines();
        return;
    }
    scrollToEnd();
}

void ConsoleClip::setText(const std::string& text) {
    if (!mParent) return;
    build();
    mText = text;
    mBack = 0;
    scrollToEnd();
}

void ConsoleClip::hide() {
    if (!isOnScreen()) return;
    // Taking the shared pointer back keeps the built clip, its buttons and listeners for the next
    // show.
    mOwned = std::static_pointer_cast<rt::Clip>(mParent->removeChild(mClip));
    mText.clear();
    mTextField->setText({});
}

// mOwned is also empty before the first build, hence the mIsCreated test; without a parent the
// clip can never be shown.
bool ConsoleClip::isOnScreen() const { return mIsCreated && !mOwned && mParent; }

void ConsoleClip::setButtonHandlers(std::function<void()> onCopy, std::function<void()> onClear,
                                    std::function<void()> onClose) {
    mOnCopy = std::move(onCopy);
    mOnClear = std::move(onClear);
    mOnClose = std::move(onClose);
}

void ConsoleClip::scrollToEnd() {
    mBack = 0;
    showLines();
}

size_t ConsoleClip::fitLines() const {
    // A height of 580 gives floor(580 / 16.8) = 34 lines; the minimum of 1 lets showLines end its
    // count even in a field with no height.
    return static_cast<size_t>(std::max(1.0, std::floor(mTextField->height() / LINE_HEIGHT)));
}

void ConsoleClip::scrollBy(int lines) {
    if (!mIsCreated) return;
    // A final line feed ends a line, it does not open one.
    size_t end = mText.size();
    if (end > 0 && mText[end - 1] == '\n') --end;
    const size_t total =
        mText.empty()
            ? 0
            : static_cast<size_t>(std::count(mText.begin(), mText.begin() + static_cast<std::ptrdiff_t>(end), '\n')) +
                  1;
    // The furthest offset still fills the field: 50 lines with room for 34 allow 16 lines back,
    // and a text that fits allows none.
    const size_t most = total > fitLines() ? total - fitLines() : 0;
    // Signed arithmetic, since a negative step may go below zero before the clamp.
    const int64_t back = static_cast<int64_t>(mBack) + lines;
    mBack = static_cast<size_t>(std::clamp<int64_t>(back, 0, static_cast<int64_t>(most)));
    showLines();
}

void ConsoleClip::showLines() {
    // The field shows the lines that fit its height, the last one mBack lines before the end.
    size_t end = mText.size();
    if (end > 0 && mText[end - 1] == '\n') --end;
    // Moves the end back one line feed per skipped line. For "a\nb\nc\n" with mBack 1, the end
    // goes from 5 to 3, leaving "a\nb".
    for (size_t skipped = 0; skipped < mBack && end > 0; ++skipped) {
        const size_t nl = mText.rfind('\n', end - 1);
        if (nl == std::string::npos) {
            end = 0;
            break;
        }
        end = nl;
    }
    const size_t fit = fitLines();
    size_t start = end;
    size_t lines = 0;
    // Walks back from the end until the field is full or the text begins. In the same example with
    // room for one line, the line feed at 1 completes the count, start becomes 2 and "b" shows.
    while (start > 0) {
        const size_t nl = mText.rfind('\n', start - 1);
        if (nl == std::string::npos) {
            start = 0;
            break;
        }
        if (++lines == fit) {
            start = nl + 1;
            break;
        }
        start = nl;
    }
    mTextField->setText(mText.substr(start, end - start));
}

}  // namespace app
