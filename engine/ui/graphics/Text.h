#pragma once
// A UI text. Text is held as UTF-16, since UI code counts positions in
// 16-bit units; the UTF-8 accessors convert at the boundary to scripts and
// the rest of the host. A change of text or of a setting marks the graphic
// and the layout dirty.
//
// The mesh comes from the text generator (engine/ui/text/TextGenerator.h):
// the text is laid out in the rect at pixelsPerUnit pixels per unit, every
// quad but the generator's end quad goes into the mesh, scaled back to rect
// units, and on a pixel-perfect canvas moved by the offset that puts the
// first vertex on a whole pixel. Without a font nothing is drawn.
//
// As a layout element it reports the unwrapped width of its text as the
// preferred width and, wrapped at the current rect width, its height.
// Subclasses may replace the text setter (SetTextU16; SetText goes through
// it, and so do scripts), the dirty marks and OnPopulateMesh.

#include <string>
#include <string_view>

#include "engine/text/Utf.h"
#include "engine/ui/graphics/Graphic.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine {

class Text : public Graphic, public ILayoutElement {
public:
    Text() = default;
    Text(const Text& other);

    std::string text() const { return Utf16ToUtf8(text_); }
    void SetText(std::string_view utf8) { SetTextU16(Utf8ToUtf16(utf8)); }
    const std::u16string& textU16() const { return text_; }
    virtual void SetTextU16(std::u16string text);

    const FontPtr& font() const { return font_; }
    void SetFont(FontPtr font);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    bool supportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool on);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    bool alignByGeometry() const { return alignByGeometry_; }
    void SetAlignByGeometry(bool on);
    HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool resizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool on);
    int resizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int size);
    int resizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int size);

    // Pixels per rect unit: the canvas's scale factor (1 outside a canvas).
    float pixelsPerUnit() const;
    // What the generator gets for a rect of `extents` (rect units).
    TextGenerationSettings GetGenerationSettings(const Vec2& extents) const;
    // The generator of the mesh, and the one the layout measures with.
    TextGenerator& cachedTextGenerator() const { return generator_; }
    TextGenerator& cachedTextGeneratorForLayout() const { return layoutGenerator_; }

    // A rebuilt font texture asks for a rebuild, except while this text is
    // generating (the guard is up during OnPopulateMesh).
    void FontTextureChanged();
    bool ignoresFontTextureRebuilt() const { return disableFontTextureRebuiltCallback_; }

    // ILayoutElement.
    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1.0f; }
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1.0f; }
    int layoutPriority() const override { return 0; }
    LayoutElementSizes SizesAlong(int axis) const override {
        return axis == 0 ? LayoutElementSizes{minWidth(), 0.0f, flexibleWidth(), layoutPriority(), true}
                         : LayoutElementSizes{minHeight(), 0.0f, flexibleHeight(), layoutPriority(), true};
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // Stores a text without marking anything (for subclass setters).
    void AssignText(std::u16string text) {
        text_ = std::move(text);
        ++measureVersion_;
    }
    // The guard of FontTextureChanged.
    void SetIgnoreFontTextureRebuilt(bool on) { disableFontTextureRebuiltCallback_ = on; }

private:
    void SettingChanged();

    // A preferred size as last measured: the layout asks for it several
    // times a rebuild, and every rebuild, while the text stays as it is.
    struct Measured {
        unsigned version = 0;  // measureVersion_ it was measured at; 0 for never.
        float scale = 0.0f;    // Pixels per unit then.
        float width = 0.0f;    // The rect width it was wrapped at (heights only).
        float value = 0.0f;    // The size in rect units.
    };

    std::u16string text_;                                           // What the text shows.
    FontPtr font_;                                                  // Metric source; none draws nothing.
    int fontSize_ = 14;                                             // Points.
    FontStyle fontStyle_ = FontStyle::Normal;                       // Style.
    float lineSpacing_ = 1.0f;                                      // Line height factor.
    bool supportRichText_ = true;                                   // Tags are markup.
    TextAnchor alignment_ = TextAnchor::UpperLeft;                  // Alignment in the rect.
    bool alignByGeometry_ = false;                                  // Align by glyph boxes.
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;  // Wrap at the rect width.
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;    // Drop lines below the rect.
    bool resizeTextForBestFit_ = false;                             // Size to fit the rect.
    int resizeTextMinSize_ = 10;                                    // Best-fit lower bound.
    int resizeTextMaxSize_ = 40;                                    // Best-fit upper bound.
    bool disableFontTextureRebuiltCallback_ = false;                // Generating right now.
    mutable TextGenerator generator_;                               // Mesh layout.
    mutable TextGenerator layoutGenerator_;                         // Preferred sizes.
    unsigned measureVersion_ = 1;  // Raised by every change of the text or of a setting it is measured with.
    mutable Measured preferredWidth_;   // The last preferred width.
    mutable Measured preferredHeight_;  // The last preferred height.
};

}  // namespace engine
