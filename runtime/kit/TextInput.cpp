/*
 * Edits one line of text as code points in chars_, keeps its UTF-8 form in text_, and holds the
 * selection in UTF-16 units. An edit turns the selection into code point indexes, alters chars_,
 * places the selection anew and ends in changed(), which encodes, lays out and raises the event.
 * Focus is one pointer shared by the whole process: setFocus and clearFocus move it, dispatch the
 * input's own event and then tell the registered observers. layout() reads text, focus and skins
 * and brings the children in line with them, so setters that affect the look end there.
 */
#include "runtime/kit/TextInput.h"

#include <algorithm>
#include <map>

#include "runtime/display/TextLayout.h"
#include "runtime/display/TouchEvent.h"

namespace rt {

namespace {
// Not an owner: the destructor and onDispose reset it, or it would point at a dead input.
TextInput* gFocused = nullptr;
// While the focus moves from one input to another, observers hear only of the new one.
bool gMoving = false;

std::map<int, TextInput::FocusObserver>& observers() {
    static std::map<int, TextInput::FocusObserver> all;
    return all;
}

void tellObservers(TextInput* now) {
    // An observer may remove itself meanwhile.
    const auto copy = observers();
    // The loop walks the copy, since erasing from the live map would break its iteration. An
    // observer added meanwhile hears only the next change, and an empty function is skipped
    // because calling it would throw.
    for (const auto& [id, fn] : copy)
        if (observers().count(id) != 0 && fn) fn(now);
}

int unitsOf(char32_t c) { return c >= 0x10000 ? 2 : 1; }

// Breaks are dropped, not turned into spaces: "a\nb" becomes "ab". U+2028 and U+2029 are Unicode's
// line and paragraph separators.
std::u32string singleLine(std::u32string s) {
    std::erase_if(s, [](char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2028 || c == 0x2029; });
    return s;
}
}  // namespace

TextInput::TextInput() {
    field_ = std::make_shared<TextField>(1, 1);
    field_->setName("text");
    field_->setTouchable(false);
    field_->setWordWrap(false);
    field_->setHAlign(HAlign::Left);
    promptField_ = std::make_shared<TextField>(1, 1);
    promptField_->setName("prompt");
    promptField_->setTouchable(false);
    promptField_->setWordWrap(false);
    promptField_->setHAlign(HAlign::Left);
    addChild(field_);
    addChild(promptField_);
    addEventListener(DisplayEvents::TOUCH, [this](Event& e) { onTouch(e); });
    layout();
}

// Observers are told here, but no FOCUS_OUT is dispatched from a half-destroyed object.
TextInput::~TextInput() {
    if (gFocused != this) return;
    gFocused = nullptr;
    tellObservers(nullptr);
}

int TextInput::utf16Length(std::string_view utf8) {
    int n = 0;
    for (char32_t c : TextLayout::decodeUtf8(utf8)) n += unitsOf(c);
    return n;
}

// Rounds down to a whole character. In "a", U+1F600, "b" the emoji covers units 1 and 2, so
// position 2 gives index 1 and position 3 gives index 2; a negative position gives 0.
size_t TextInput::toCodePoint(int units) const {
    size_t i = 0;
    int at = 0;
    while (i < chars_.size() && at + unitsOf(chars_[i]) <= units) at += unitsOf(chars_[i++]);
    return i;
}

int TextInput::toUnits(size_t codePoints) const {
    int n = 0;
    for (size_t i = 0; i < codePoints && i < chars_.size(); ++i) n += unitsOf(chars_[i]);
    return n;
}

void TextInput::setText(const std::string& utf8) {
    std::u32string next = singleLine(TextLayout::decodeUtf8(utf8));
    if (maxChars_ > 0) {
        int units = 0;
        size_t keep = 0;
        while (keep < next.size() && units + unitsOf(next[keep]) <= maxChars_) units += unitsOf(next[keep++]);
        next.resize(keep);
    }
    // Setting the text it already has raises no event, so a listener that writes the same text
    // back does not loop.
    if (next == chars_ && TextLayout::encodeUtf8(next) == text_) return;
    chars_ = std::move(next);
    const int end = toUnits(chars_.size());
    // Positions past the new end move to it: with the caret at 5, setting "abc" leaves it at 3.
    // This comes before changed(), whose listeners may read the selection.
    selBegin_ = std::min(selBegin_, end);
    selEnd_ = std::min(selEnd_, end);
    changed();
}

void TextInput::setPrompt(const std::string& utf8) {
    prompt_ = utf8;
    layout();
}

// Text already present is not cut; the new limit counts from the next setText or insertText.
void TextInput::setMaxChars(int units) { maxChars_ = std::max(0, units); }

void TextInput::setDisplayAsPassword(bool v) {
    password_ = v;
    layout();
}

void TextInput::setTextFormat(const std::string& fontName, double size, uint32_t color, HAlign align) {
    field_->setFontName(fontName);
    field_->setFontSize(size);
    field_->setColor(color);
    field_->setHAlign(align);
    layout();
}

void TextInput::setPromptFormat(const std::string& fontName, double size, uint32_t color, HAlign align) {
    promptField_->setFontName(fontName);
    promptField_->setFontSize(size);
    promptField_->setColor(color);
    promptField_->setHAlign(align);
    layout();
}

// The old skin is taken off the display but not disposed here; layout() adds the new one if it is
// the one to show.
void TextInput::setBackgroundSkin(DisplayObjectPtr skin) {
    if (background_ && background_->parent() == this) removeChild(background_.get());
    background_ = std::move(skin);
    layout();
}

void TextInput::setBackgroundFocusedSkin(DisplayObjectPtr skin) {
    if (focusedBackground_ && focusedBackground_->parent() == this) removeChild(focusedBackground_.get());
    focusedBackground_ = std::move(skin);
    layout();
}

void TextInput::setPadding(double v) {
    padding_ = v > 0 ? v : 0;
    layout();
}

bool TextInput::hasFocus() const { return gFocused == this; }

TextInput* TextInput::focused() { return gFocused; }

// Ids count up from 1 and are not reused, so removing an id twice cannot hit another observer.
int TextInput::addFocusObserver(FocusObserver observer) {
    static int last = 0;
    observers()[++last] = std::move(observer);
    return last;
}

void TextInput::removeFocusObserver(int id) { observers().erase(id); }

void TextInput::setFocus() {
    if (gFocused == this || isDisposed()) return;
    // The old input gives up the focus first, so its FOCUS_OUT precedes this input's FOCUS_IN.
    if (gFocused) {
        gMoving = true;
        gFocused->clearFocus();
        gMoving = false;
    }
    gFocused = this;
    layout();
    dispatchEventWith(KitEvents::FOCUS_IN);
    // A FOCUS_IN listener may have moved or cleared the focus already; that inner call told the
    // observers, and this one would be out of date.
    if (gFocused == this) tellObservers(this);
}

void TextInput::clearFocus() {
    if (gFocused != this) return;
    // Reset before layout(), which asks hasFocus() to choose the background.
    gFocused = nullptr;
    layout();
    dispatchEventWith(KitEvents::FOCUS_OUT);
    if (gFocused == nullptr && !gMoving) tellObservers(nullptr);
}

void TextInput::selectRange(int begin, int end) {
    const int n = toUnits(chars_.size());
    begin = std::clamp(begin, 0, n);
    // A reversed range collapses onto its begin: selectRange(5, 2) on a long enough text gives 5
    // and 5.
    end = std::clamp(end, begin, n);
    // Never inside a surrogate pair: positions snap to whole characters.
    selBegin_ = toUnits(toCodePoint(begin));
    selEnd_ = toUnits(toCodePoint(end));
}

bool TextInput::insertText(std::string_view utf8) {
    if (!editable_ || isDisposed()) return false;
    const std::u32string in = singleLine(TextLayout::decodeUtf8(utf8));
    const size_t b = toCodePoint(selBegin_), e = toCodePoint(selEnd_);
    int room = INT32_MAX;
    // The selected units count as free because they are about to be replaced: limit 10, text of 8
    // units and 3 selected leave 10 - (8 - 3) = 5.
    if (maxChars_ > 0) room = maxChars_ - (toUnits(chars_.size()) - (toUnits(e) - toUnits(b)));
    std::u32string take;
    int used = 0;
    for (char32_t c : in) {
        // Stops at the first character that does not fit, so what goes in is a prefix of the
        // input. With room for 1 unit, an emoji followed by "a" inserts nothing.
        if (used + unitsOf(c) > room) break;
        take += c;
        used += unitsOf(c);
    }
    // With a selection, empty input goes on and deletes it.
    if (take.empty() && b == e) return false;
    chars_.replace(b, e - b, take);
    selBegin_ = selEnd_ = toUnits(b + take.size());
    changed();
    return true;
}

bool TextInput::deleteBackward() {
    if (!editable_ || chars_.empty()) return false;
    size_t b = toCodePoint(selBegin_), e = toCodePoint(selEnd_);
    if (b == e) {
        if (b == 0) return false;
        // Steps back one code point, so a surrogate pair goes as a whole, while a letter with a
        // separate combining accent takes two calls.
        --b;
    }
    chars_.erase(b, e - b);
    selBegin_ = selEnd_ = toUnits(b);
    changed();
    return true;
}

bool TextInput::deleteForward() {
    if (!editable_ || chars_.empty()) return false;
    size_t b = toCodePoint(selBegin_), e = toCodePoint(selEnd_);
    if (b == e) {
        if (e >= chars_.size()) return false;
        ++e;
    }
    chars_.erase(b, e - b);
    selBegin_ = selEnd_ = toUnits(b);
    changed();
    return true;
}

void TextInput::pressEnter() { dispatchEventWith(KitEvents::ENTER); }

void TextInput::changed() {
    // text_ is encoded first: layout() displays it, and CHANGE listeners may read it.
    text_ = TextLayout::encodeUtf8(chars_);
    layout();
    dispatchEventWith(KitEvents::CHANGE);
}

void TextInput::measure(double& width, double& height) const {
    width = height = 0;
    // Both skins count, whichever is shown, so the measured size does not depend on the focus.
    for (const DisplayObjectPtr* b : {&background_, &focusedBackground_}) {
        if (!*b) continue;
        width = std::max(width, (*b)->width());
        height = std::max(height, (*b)->height());
    }
    if (width <= 0) width = 160;
    // Without a skin height, the larger font decides: sizes 20 and 16 with padding 5 give 20 * 1.4
    // + 10 = 38.
    if (height <= 0) height = std::max(field_->fontSize(), promptField_->fontSize()) * 1.4 + 2 * padding_;
}

void TextInput::layout() {
    if (isDisposed()) return;
    const DisplayObjectPtr& bg = hasFocus() && focusedBackground_ ? focusedBackground_ : background_;
    for (const DisplayObjectPtr* b : {&background_, &focusedBackground_}) {
        // Comparing with bg keeps a skin that fills both slots from being removed while it is the
        // one to show.
        if (*b && *b != bg && (*b)->parent() == this) removeChild(b->get());
    }
    if (bg) {
        // Index 0 puts the background beneath both text fields.
        if (bg->parent() != this) addChildAt(bg, 0);
        bg->setPosition(0, 0);
        // Only an explicit size stretches the skin; otherwise the skin keeps its own, which
        // measure() reads.
        if (hasExplicitWidth()) bg->setWidth(actualWidth());
        if (hasExplicitHeight()) bg->setHeight(actualHeight());
    }
    const double w = std::max(1.0, actualWidth() - 2 * padding_), h = std::max(1.0, actualHeight() - 2 * padding_);
    std::string shown = text_;
    // One asterisk per code point, so an emoji shows as one although it counts as two units.
    if (password_) shown.assign(chars_.size(), '*');
    for (const auto& f : {field_, promptField_}) {
        f->setPosition(padding_, padding_);
        f->setSize(w, h);
    }
    field_->setText(shown);
    promptField_->setText(prompt_);
    promptField_->setVisible(chars_.empty());
    field_->setVisible(!chars_.empty());
}

void TextInput::onTouch(Event& e) {
    TouchEvent* te = TouchEvent::from(e);
    if (!te || isDisposed()) return;
    if (touchId_ < 0) {
        // The first finger down is remembered, and others are ignored until that one ends.
        if (const Touch* t = te->getTouch(this, TouchPhase::Began)) touchId_ = t->id;
        return;
    }
    const Touch* t = te->getTouch(this, TouchPhase::Ended, touchId_);
    if (!t) return;
    // Forgotten before the checks below, so a tap that is turned down does not block the next one.
    touchId_ = -1;
    if (!editsOnTouch_ || !editable_) return;
    // A finger that slid off before lifting does not count as a tap.
    if (!Rect(0, 0, actualWidth(), actualHeight()).contains(t->getLocation(*this))) return;
    setFocus();
    const int end = toUnits(chars_.size());
    selectRange(end, end);
}

// The text fields are not touchable, so the whole rectangle, padding included, answers for them.
DisplayObject* TextInput::hitTestSelf(const Point& local) {
    return Rect(0, 0, actualWidth(), actualHeight()).contains(local) ? this : nullptr;
}

void TextInput::onDispose() {
    clearFocus();
    // A FOCUS_OUT listener may have given the focus back during clearFocus().
    if (gFocused == this) gFocused = nullptr;
    // layout() keeps at most one of two different skins as a child, so both are disposed by hand.
    if (background_) background_->dispose();
    if (focusedBackground_) focusedBackground_->dispose();
    Control::onDispose();
}

}  // namespace rt
