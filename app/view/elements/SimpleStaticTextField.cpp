/*
 * Builds a text field from plain format values and works out the rectangle that the base class
 * draws it into. The public constructor makes the field first, then delegates to the private one,
 * which measures that same field and passes both on to StaticTextField.
 */
#include "app/view/elements/SimpleStaticTextField.h"

namespace app {

std::shared_ptr<rt::VectorTextField> SimpleStaticTextField::makeTextField(const std::string& text,
                                                                          const std::string& fontName, bool bold,
                                                                          double size, uint32_t colour, Filters filters,
                                                                          const std::string& align, double leading) {
    auto field = std::make_shared<rt::VectorTextField>();
    rt::VectorTextFormat format;
    format.font = fontName;
    format.size = size;
    format.color = colour;
    format.bold = bold;
    format.align = rt::VectorTextFormat::alignFromText(align);
    format.leading = leading;
    field->setDefaultTextFormat(format);
    field->setText(text);
    field->setTextColor(colour);
    field->setFilters(std::move(filters));
    field->setMultiline(true);
    field->setWordWrap(false);
    // With wrapping off, the field's size follows its text; drawingRect() relies on this when it
    // reads width and height.
    field->setAutoSize(rt::VectorTextField::AutoSize::Left);
    return field;
}

rt::Rect SimpleStaticTextField::drawingRect(const rt::VectorTextField& field,
                                            const std::optional<rt::Rect>& extraRoom) {
    // A field of 80 by 20 with extra room (4, 4, 8, 8) gives (4, 4, 88, 28): the text starts 4 in
    // from the left and top, with 4 left over on the other sides.
    rt::Rect r(0, 0, field.width(), field.height());
    if (extraRoom) {
        r.x += extraRoom->x;
        r.y += extraRoom->y;
        r.width += extraRoom->width;
        r.height += extraRoom->height;
    }
    return r;
}

SimpleStaticTextField::SimpleStaticTextField(const std::string& text, const std::string& fontName, bool bold,
                                             double size, uint32_t colour, Filters filters, const std::string& align,
                                             double leading, std::optional<rt::Rect> extraRoom)
    : SimpleStaticTextField(makeTextField(text, fontName, bold, size, colour, std::move(filters), align, leading),
                            extraRoom) {}

// The field must not be null, as it is dereferenced for measuring before the base constructor
// runs.
SimpleStaticTextField::SimpleStaticTextField(const std::shared_ptr<rt::VectorTextField>& field,
                                             const std::optional<rt::Rect>& extraRoom)
    : StaticTextField(field, drawingRect(*field, extraRoom)) {}

}  // namespace app
