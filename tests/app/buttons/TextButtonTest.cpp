/*
 * Tests how a text button builds its skins: each one holds a state picture and, when there is both
 * a text and a format, a child named "label". The helpers find that child by name and read its
 * size, colour and place. Since a rebuild replaces the skins, a label has to be looked up again
 * after each one. The later tests check the bounds and formats of the coloured buttons, and that
 * disposal frees what a button made but leaves the registry's pictures alone.
 */
#include <gtest/gtest.h>

#include "app/view/elements/SimpleStaticTextField.h"
#include "app/view/elements/buttons/BigBlueButton.h"
#include "app/view/elements/buttons/BigOrangeButton.h"
#include "app/view/elements/buttons/BlueButton.h"
#include "app/view/elements/buttons/DarkBlueButton.h"
#include "app/view/elements/buttons/DefaultTextButton.h"
#include "app/view/elements/buttons/GreenButton.h"
#include "app/view/elements/buttons/LongOrangeButton.h"
#include "app/view/elements/buttons/OrangeButton.h"
#include "runtime/display/DisplayEvents.h"
#include "runtime/display/GlowFilter.h"
#include "runtime/display/Quad.h"
#include "runtime/display/Scale3Image.h"
#include "tests/app/buttons/ButtonsTestSupport.h"

namespace {

using app::ButtonLabelFormat;
using app::DefaultTextButton;

// Gives null when the skin is null, is no container, has no child named "label", or that child is
// of another type. The callers assert on the result before relying on it, or know that a label was
// drawn.
std::shared_ptr<app::SimpleStaticTextField> labelOf(const rt::DisplayObjectPtr& skin) {
    auto* s = dynamic_cast<rt::DisplayObjectContainer*>(skin.get());
    return s ? std::dynamic_pointer_cast<app::SimpleStaticTextField>(s->getChildByName("label")) : nullptr;
}

// The -1 for a missing label can never pass as a font size, so a skin without its label fails the
// size checks.
double labelSize(const rt::DisplayObjectPtr& skin) {
    const auto l = labelOf(skin);
    return l ? l->getTextField()->defaultTextFormat().size : -1;
}

// A button on a plain background of the given size, with its bounds and settings open to tests.
class TestButton : public DefaultTextButton {
public:
    // Passing withDown as false gives the base a null down state. The two backgrounds differ in
    // colour but not in size, so the button measures w by h in either state.
    TestButton(double w, double h, std::optional<ButtonLabelFormat> format, const std::string& label,
               bool withDown = true, std::optional<ButtonLabelFormat> disabledFormat = std::nullopt)
        : DefaultTextButton(std::make_shared<rt::Quad>(w, h, 0x336699), std::move(format), label,
                            withDown ? std::make_shared<rt::Quad>(w, h, 0x224488) : nullptr, std::nullopt, nullptr,
                            std::move(disabledFormat)) {}
    // Changes only the number. Skins that are already built keep their shift until rebuild is
    // called.
    void noShiftFromNowOn() { verticalShiftText = 0; }
    void rebuild() { buildSkins(); }
};

struct TextButtonTest : buttonstest::ButtonsFixture {
    ButtonLabelFormat format(int size) const {
        return ButtonLabelFormat(app::Assets::getInstance().getVectorFontSegoeBoldName(), true, size, 0xFFFFFF);
    }
};

TEST_F(TextButtonTest, TheLabelIsDrawnAtTheLargestSizeThatFitsItsBounds) {
    struct Case {
        const char* label;
        double width;
        bool shrinks;
    };
    // The widths pick the branch: "OK" fits 392 at the full 36, the second text has to shrink to
    // fit 200, and the last is so long for 30 that it may end at the smallest size, 4.
    const Case cases[] = {{"OK", 392, false}, {"Collect bonus now", 200, true}, {"A very long label indeed", 30, true}};
    for (const Case& c : cases) {
        TestButton b(c.width, 80, format(36), c.label);
        const double size = labelSize(b.defaultSkin());
        ASSERT_GT(size, 0) << c.label;
        const rt::Rect bounds(0, 0, c.width, 80);
        if (!c.shrinks) {
            EXPECT_EQ(size, 36) << c.label;
            continue;
        }
        EXPECT_LT(size, 36) << c.label;
        // The label in the skin and the public size function have to agree, since both claim the
        // same rule.
        EXPECT_EQ(size, DefaultTextButton::fittedFontSize(c.label, format(36), bounds)) << c.label;
        // Above 4 the size is proved from both sides: the text fits the width at this size and no
        // longer fits one size up. At 4 the shrinking stops even if the text is still too wide, so
        // the width cannot be checked there.
        if (size > 4) {
            const auto f = app::SimpleStaticTextField::makeTextField(c.label, format(36).getFontName(), true, size, 0,
                                                                     {}, "center", 0);
            EXPECT_LE(f->textWidth(), c.width) << c.label;
            const auto bigger = app::SimpleStaticTextField::makeTextField(c.label, format(36).getFontName(), true,
                                                                          size + 1, 0, {}, "center", 0);
            EXPECT_GT(bigger->textWidth(), c.width) << c.label;
        } else {
            EXPECT_EQ(size, 4) << c.label;
        }
    }
    // A format of 4 or less is used as it is.
    TestButton tiny(10, 10, format(3), "Too long for anything");
    EXPECT_EQ(labelSize(tiny.defaultSkin()), 3);
}

TEST_F(TextButtonTest, TheLabelIsCentredAndSitsLowerWhilePressed) {
    TestButton b(300, 100, format(30), "Start");
    const auto upLabel = labelOf(b.defaultSkin());
    const auto downLabel = labelOf(b.downSkin());
    ASSERT_TRUE(upLabel && downLabel);
    EXPECT_DOUBLE_EQ(upLabel->x(), (300 - upLabel->width()) / 2);
    EXPECT_DOUBLE_EQ(upLabel->y(), (100 - upLabel->height()) / 2);
    // The pressed label sits 3 units below the centred one, which makes the button look pushed in.
    EXPECT_DOUBLE_EQ(downLabel->y(), upLabel->y() + 3);
    // A subclass that drops the shift gets none from its next rebuild on.
    b.noShiftFromNowOn();
    b.rebuild();
    // Both labels are looked up afresh, because upLabel and downLabel belong to the skins from
    // before the rebuild.
    EXPECT_DOUBLE_EQ(labelOf(b.downSkin())->y(), labelOf(b.defaultSkin())->y());
    EXPECT_TRUE(std::static_pointer_cast<rt::Sprite>(b.defaultSkin())->isFlattened());
}

TEST_F(TextButtonTest, WithoutLabelOrFormatTheSkinsAreTheStatesAlone) {
    // Either one missing is enough: an empty text with a format, or a text without a format.
    TestButton noText(50, 50, format(30), "");
    TestButton noFormat(50, 50, std::nullopt, "Text");
    for (TestButton* b : {&noText, &noFormat}) {
        auto* skin = dynamic_cast<rt::DisplayObjectContainer*>(b->defaultSkin().get());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->numChildren(), 1);
        // The single child is the state object itself, not a copy of it.
        EXPECT_EQ(skin->getChildAt(0), b->getUpState());
        EXPECT_DOUBLE_EQ(b->width(), 50);
    }
    // The text is kept even though nothing draws it.
    EXPECT_EQ(noFormat.label(), "Text");
}

TEST_F(TextButtonTest, WithoutADownStateTheDefaultSkinShowsWhilePressed) {
    auto b = std::make_shared<TestButton>(100, 40, format(20), "Go", false);
    b->setPosition(100, 100);
    stage().addChild(b);
    EXPECT_FALSE(b->downSkin());
    down(120, 120);
    EXPECT_EQ(b->currentState(), rt::ButtonState::Down);
    // The button does enter the Down state. Only the look falls back to the default skin, because
    // there is no down skin to show.
    EXPECT_EQ(b->currentSkin(), b->defaultSkin());
    up(120, 120);
}

TEST_F(TextButtonTest, ANewLabelRebuildsTheSkinsKeepingTheStatesAndTheSameOneBuildsNothing) {
    TestButton b(200, 60, format(30), "Retry");
    // These copies of the pointers keep the old skins alive, so they can still be asked about
    // their disposal after the rebuild.
    const auto skins = b.getSkinsObjects();
    const rt::TexturePtr oldLabel = labelOf(b.defaultSkin())->getTexture();
    b.setLabel("Retry");
    // Equal pointers show that setting the same text returns before anything is rebuilt.
    EXPECT_EQ(b.getSkinsObjects(), skins);
    b.setLabel("Cancel");
    EXPECT_EQ(b.label(), "Cancel");
    EXPECT_NE(b.getSkinsObjects(), skins);
    for (const auto& s : skins) EXPECT_TRUE(s->isDisposed());
    // Each rebuild draws a new label texture, so the old one has to be freed or every change of
    // text would leak one.
    EXPECT_TRUE(oldLabel->disposed());
    // The states outlive the skins that held them: they are taken over by the new skins, as the
    // new parent below shows. Disposing them with the old skins would leave the button without
    // pictures.
    EXPECT_FALSE(b.getUpState()->isDisposed());
    EXPECT_FALSE(b.getDownState()->isDisposed());
    EXPECT_EQ(b.getUpState()->parent(), b.defaultSkin().get());
    // One default skin and one down skin; nothing is left over from the old pair.
    EXPECT_EQ(b.getSkinsObjects().size(), 2u);
}

TEST_F(TextButtonTest, WithoutDisabledStateOrFormatADisabledButtonLooksUp) {
    TestButton plain(100, 40, format(20), "OK");
    plain.setIsEnabled(false);
    EXPECT_EQ(plain.currentSkin(), plain.defaultSkin());
    // A disabled format alone draws the up look again with that format's label.
    ButtonLabelFormat grey(format(20).getFontName(), true, 20, 0x808080);
    TestButton greyed(100, 40, format(20), "OK", true, grey);
    greyed.setIsEnabled(false);
    // The format alone is enough to get a skin of its own, without a disabled picture.
    ASSERT_NE(greyed.currentSkin(), greyed.defaultSkin());
    const auto label = labelOf(greyed.currentSkin());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getTextField()->textColor(), 0x808080u);
    EXPECT_DOUBLE_EQ(greyed.currentSkin()->width(), 100);
    greyed.dispose();
}

TEST_F(TextButtonTest, EveryEventOfALobbyButtonBubbles) {
    auto holder = std::make_shared<rt::Sprite>();
    stage().addChild(holder);
    auto b = std::make_shared<TestButton>(100, 40, format(20), "Go");
    b->setPosition(10, 10);
    holder->addChild(b);
    int triggers = 0, states = 0;
    // The listener sits on the parent, while the target still names the button that was tapped.
    holder->addEventListener(rt::DisplayEvents::TRIGGERED, [&](rt::Event& e) {
        ++triggers;
        EXPECT_EQ(e.target, b.get());
    });
    holder->addEventListener(rt::KitEvents::STATE_CHANGE, [&](rt::Event&) { ++states; });
    tap(20, 20);
    EXPECT_EQ(triggers, 1);
    // One change for the press and one for the release.
    EXPECT_EQ(states, 2);
    // Nobody listens for "custom" yet, so this event is not counted. The one sent after the
    // listener is added is heard by the parent although it is sent with false, the flag that asks
    // for no bubbling.
    b->dispatchEventWith("custom", false);
    int custom = 0;
    holder->addEventListener("custom", [&](rt::Event&) { ++custom; });
    b->dispatchEventWith("custom", false);
    EXPECT_EQ(custom, 1);
}

TEST_F(TextButtonTest, CentredLabelShrinksToFitAndNeverGrows) {
    struct Case {
        double w, h;
        rt::Rect rect;
        double scale;
    };
    // The scale is the smaller of the two ratios and at most 1. For 200 by 60 in 100 by 20 these
    // are 1/2 and 1/3, so 1/3 wins and the label lands at x 16.67. For 200 by 10 in the second box
    // it is 1/2, and the 5 units of height are centred at y 42.5. The last would fit at twice its
    // size but stays at 1.
    const Case cases[] = {
        {200, 60, {0, 0, 100, 20}, 1.0 / 3},
        {200, 10, {10, 20, 100, 50}, 0.5},
        {50, 10, {0, 0, 100, 50}, 1},
    };
    rt::Sprite container;
    for (const Case& c : cases) {
        auto label = std::make_shared<rt::Quad>(c.w, c.h);
        DefaultTextButton::centredLabel(label.get(), &container, c.rect);
        EXPECT_NEAR(label->scaleX(), c.scale, 1e-12);
        EXPECT_NEAR(label->scaleY(), c.scale, 1e-12);
        EXPECT_NEAR(label->x(), c.rect.x + (c.rect.width - c.w * c.scale) / 2, 1e-9);
        EXPECT_NEAR(label->y(), c.rect.y + (c.rect.height - c.h * c.scale) / 2, 1e-9);
        // The container is not given the label as a child; adding it is left to the caller.
        EXPECT_EQ(container.numChildren(), 0);
    }
    rt::Quad untouched(10, 10);
    // Without a container, or without a rectangle, the call does nothing: a 10 by 10 label would
    // otherwise have shrunk to fit the 1 by 1 box.
    DefaultTextButton::centredLabel(&untouched, nullptr, rt::Rect(0, 0, 1, 1));
    DefaultTextButton::centredLabel(&untouched, &container, std::nullopt);
    EXPECT_DOUBLE_EQ(untouched.scaleX(), 1);
}

TEST_F(TextButtonTest, ColourButtonsTakeTheirPicturesBoundsAndLabelFormat) {
    // x and y are the corner of the text box, and dw and dh are what it is narrower and lower than
    // the picture. The green button starts 10 in and is 20 narrower, which leaves 10 free on each
    // side.
    struct Case {
        std::shared_ptr<DefaultTextButton> button;
        rt::TexturePtr up;
        double x, y, dw, dh;
        uint32_t colour;
        double maxSize;
        size_t filters;
    };
    app::Assets& a = assets();
    const std::vector<Case> cases = {
        {std::make_shared<app::LongOrangeButton>("Connect"), a.getLongOrangeButtonUp(), 2, -4, 4, 4, 0xFFF0DD, 36, 2},
        {std::make_shared<app::OrangeButton>("Log out"), a.getOrangeButtonUp(), 2, -4, 4, 4, 0xFFEFD8, 36, 2},
        {std::make_shared<app::GreenButton>("Retry"), a.getGreenButtonUp(), 10, -4, 20, 4, 0xFFF0DD, 36, 2},
        {std::make_shared<app::GreenButton>("Collect bonus", 26), a.getGreenButtonUp(), 10, -4, 20, 4, 0xFFF0DD, 26, 2},
        {std::make_shared<app::BlueButton>("OK"), a.getBlueButtonUp(), 2, -4, 4, 4, 0xFFF0DD, 36, 2},
        {std::make_shared<app::DarkBlueButton>("Choose"), a.getDarkBlueButtonUp(), 2, -4, 4, 4, 0xFFFFFF, 38, 1},
    };
    for (const Case& c : cases) {
        const std::string what = c.button->label();
        const double w = c.up->width(), h = c.up->height();
        ASSERT_TRUE(c.button->getTextBound()) << what;
        EXPECT_EQ(*c.button->getTextBound(), rt::Rect(c.x, c.y, w - c.dw, h - c.dh)) << what;
        EXPECT_DOUBLE_EQ(c.button->width(), w) << what;
        const auto label = labelOf(c.button->defaultSkin());
        ASSERT_TRUE(label) << what;
        const auto& tf = *label->getTextField();
        EXPECT_EQ(tf.defaultTextFormat().font, a.getVectorFontSegoeBoldName()) << what;
        EXPECT_TRUE(tf.defaultTextFormat().bold) << what;
        EXPECT_EQ(tf.textColor(), c.colour) << what;
        // An upper limit, not an exact size, because a label too wide for its box is drawn
        // smaller. The second green button passes its own size, 26, in place of 36.
        EXPECT_LE(tf.defaultTextFormat().size, c.maxSize) << what;
        EXPECT_EQ(tf.filters().size(), c.filters) << what;
        EXPECT_EQ(tf.filters().front()->params().kind, rt::FilterKind::Glow) << what;
        auto* upImage = dynamic_cast<rt::Image*>(c.button->getUpState().get());
        ASSERT_NE(upImage, nullptr) << what;
        // The state has to draw the registry's own texture, not a copy of it.
        EXPECT_EQ(upImage->texture(), c.up) << what;
    }
}

TEST_F(TextButtonTest, BigButtonsStretchTheirThreeSlicePictures) {
    app::BigOrangeButton orange("Invite");
    ASSERT_TRUE(orange.getTextBound());
    // The box is the stretched size less 15 in width and 4 in height: 392 by 103 gives 377 by 99.
    // The blue button below, 280 wide, gives 265 by the same rule.
    EXPECT_EQ(*orange.getTextBound(), rt::Rect(2, 0, 377, 99));
    auto* state = dynamic_cast<rt::Scale3Image*>(orange.getUpState().get());
    ASSERT_NE(state, nullptr);
    EXPECT_DOUBLE_EQ(state->imageWidth(), 392);
    EXPECT_DOUBLE_EQ(state->imageHeight(), 103);
    // The first 18 units of the picture keep their shape and the 1 unit after them is stretched,
    // so the ends stay undistorted at any width.
    EXPECT_DOUBLE_EQ(state->firstRegion(), 18);
    EXPECT_DOUBLE_EQ(state->secondRegion(), 1);
    EXPECT_EQ(state->texture(), assets().getOrangeBigButtonUp());
    app::BigBlueButton blue("Collect", 280);
    EXPECT_EQ(*blue.getTextBound(), rt::Rect(2, 0, 265, 99));
    EXPECT_DOUBLE_EQ(blue.width(), 280);
    EXPECT_EQ(labelOf(blue.defaultSkin())->getTextField()->textColor(), 0xFFFFFFu);
}

TEST_F(TextButtonTest, DisposalFreesStatesAndSkins) {
    auto b = std::make_shared<TestButton>(100, 40, format(20), "Go");
    // States, skins and label texture are held here before the disposal, since the button may let
    // go of them and they could not be asked afterwards.
    const auto up = b->getUpState(), down = b->getDownState();
    const auto skins = b->getSkinsObjects();
    const rt::TexturePtr label = labelOf(b->defaultSkin())->getTexture();
    b->dispose();
    EXPECT_TRUE(up->isDisposed());
    EXPECT_TRUE(down->isDisposed());
    for (const auto& s : skins) EXPECT_TRUE(s->isDisposed());
    EXPECT_TRUE(label->disposed());
    EXPECT_FALSE(b->getTextBound());
    // The registry's pictures stay usable for the next button.
    auto green = std::make_shared<app::GreenButton>("Retry");
    // A button frees the label it drew, but the picture belongs to the registry and is shared by
    // every button of that colour. Freeing it here would leave the next one blank.
    green->dispose();
    EXPECT_TRUE(assets().getGreenButtonUp()->hasContent());
    app::GreenButton again("Retry");
    EXPECT_GT(again.width(), 0);
}

}  // namespace
