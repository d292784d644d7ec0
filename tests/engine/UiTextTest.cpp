// Text: UTF-8 input, line breaking in a rect, the nine alignments, and glyphs rasterised at the size
// the text really has on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

TEST(UiUtf8Test, DecodesAndReplacesMalformedBytes) {
    struct Case {
        const char* name;
        std::string in;
        std::u32string want;
    };
    const Case cases[] = {
        {"ascii", "Hi", U"Hi"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\xBE", U"\u00E9\u20AC\U0001F37E"},
        {"stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"cut short at the end", "a\xE2\x82", U"a\uFFFD\uFFFD"},
        {"lead byte then ascii",
         "\xC3"
         "A",
         U"\uFFFDA"},
    };
    std::vector<char32_t> out;
    for (const auto& c : cases) {
        DecodeUtf8(c.in, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.want) << c.name;
    }
}

TEST(UiFontTest, MissingOrBrokenFontIsNullWithALogLine) {
    LogCapture log;
    EXPECT_EQ(Font::Load("Fonts/NoSuchFont.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("font: missing"));
    EXPECT_EQ(Font::Load("Data/Config/WaterColor.json"), nullptr);
    EXPECT_TRUE(log.Contains("font: not a font file"));
    EXPECT_EQ(Font::Load("../etc/passwd"), nullptr);
    ASSERT_NE(Font::Default(), nullptr);
}

class UiTextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Font::Default(), nullptr);
        atlas = &Font::Default()->AtlasFor(20);
    }
    // Lines as text, rebuilt from which line each glyph landed on (spaces have no glyph).
    int Lines(std::string_view text, float width, bool wrap = true) {
        TextLayoutSettings s;
        s.wrap = wrap;
        LayoutText(text, *atlas, {{0, 0}, {width, 400}}, s, out);
        return out.LineCount();
    }
    float Advance(char32_t c) { return atlas->GetGlyph(c)->advance; }
    FontAtlas* atlas = nullptr;
    TextLayoutResult out;
};

TEST_F(UiTextLayoutTest, BreaksLinesByWidth) {
    const float word = Advance('a') * 4;  // "aaaa"
    const float space = Advance(' ');
    EXPECT_EQ(Lines("aaaa aaaa aaaa", word * 3 + space * 2 + 1), 1) << "all fits";
    EXPECT_EQ(Lines("aaaa aaaa aaaa", word * 2 + space + 1), 2) << "third word moves down";
    EXPECT_EQ(Lines("aaaa aaaa aaaa", word + 1), 3);
    EXPECT_EQ(Lines("aaaa\naaaa", 1000), 2) << "a newline always breaks";
    EXPECT_EQ(Lines("aaaa\n\naaaa", 1000), 3) << "an empty line counts";
    EXPECT_EQ(Lines("aaaaaaaa", word + 1), 2) << "a word longer than the line breaks between letters";
    EXPECT_EQ(Lines("aaaa aaaa aaaa", word + 1, false), 1) << "no wrapping";
    EXPECT_GT(out.lineWidths[0], word + 1);

    // Spaces at a break vanish: the second line starts at the left edge.
    Lines("aaaa    aaaa", word + space);
    ASSERT_EQ(out.LineCount(), 2);
    const auto second =
        std::find_if(out.glyphs.begin(), out.glyphs.end(), [](auto& g) { return g.line == 1; });
    ASSERT_NE(second, out.glyphs.end());
    EXPECT_LT(second->min.x, 3.f);
    EXPECT_NEAR(out.lineWidths[0], word, 1.f) << "trailing spaces do not widen the line";
}

TEST_F(UiTextLayoutTest, AlignmentPlacesTheBlockInTheRect) {
    const UiRect rect{{100, 50}, {300, 200}};
    struct Case {
        TextAnchor anchor;
        float wantLeftGapMinusRightGap;  // as a fraction of the free width: -1 left, 0 centre, 1 right
        int row;                         // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, -1, 0},  {TextAnchor::UpperCenter, 0, 0},  {TextAnchor::UpperRight, 1, 0},
        {TextAnchor::MiddleLeft, -1, 1}, {TextAnchor::MiddleCenter, 0, 1}, {TextAnchor::MiddleRight, 1, 1},
        {TextAnchor::LowerLeft, -1, 2},  {TextAnchor::LowerCenter, 0, 2},  {TextAnchor::LowerRight, 1, 2},
    };
    for (const auto& c : cases) {
        TextLayoutSettings s;
        s.alignment = c.anchor;
        LayoutText("HH", *atlas, rect, s, out);
        ASSERT_EQ(out.glyphs.size(), 2u);
        // The pen starts at the line's left; the line's advance width is known, so the gaps are exact.
        const float penLeft = out.glyphs[0].min.x - static_cast<float>(atlas->GetGlyph('H')->bearing.x);
        const float leftGap = penLeft - rect.min.x;
        const float rightGap = rect.Max().x - (penLeft + out.lineWidths[0]);
        const float free = rect.size.x - out.lineWidths[0];
        EXPECT_NEAR(leftGap - rightGap, c.wantLeftGapMinusRightGap * free, 1.5f)
            << static_cast<int>(c.anchor);
        // 'H' stands on the baseline.
        const float baseline = out.glyphs[0].min.y;
        const float block = atlas->Ascender() - atlas->Descender();
        const float want = c.row == 0   ? rect.Max().y - atlas->Ascender()
                           : c.row == 1 ? rect.Center().y + block / 2 - atlas->Ascender()
                                        : rect.min.y - atlas->Descender();
        EXPECT_NEAR(baseline, want, 1.f) << static_cast<int>(c.anchor);
    }
}

TEST_F(UiTextLayoutTest, LineSpacingSeparatesBaselines) {
    TextLayoutSettings s;
    s.lineSpacing = 1.5f;
    LayoutText("H\nH", *atlas, {{0, 0}, {100, 400}}, s, out);
    ASSERT_EQ(out.glyphs.size(), 2u);
    EXPECT_NEAR(out.glyphs[0].min.y - out.glyphs[1].min.y, atlas->LineHeight() * 1.5f, 1.f);
}

// Labels are sized by measuring before any atlas of that size exists; a measure that disagrees with
// the drawn line clips or pads every fitted label.
TEST_F(UiTextLayoutTest, MeasuringAgreesWithTheLaidOutLineAtEachSize) {
    struct Case {
        std::shared_ptr<Font> font;
        int pixelSize;
        const char* text;
    };
    const Case cases[] = {
        {Font::Default(), 20, "Level 12"},
        {Font::Default(), 37, "AVAWAY To Ta"},  // kerned pairs
        {Font::DefaultBold(), 17, "Options"},
        {Font::DefaultBold(), 84, "LEVEL COMPLETE"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.font, nullptr);
        const float measured = c.font->MeasureWidth(c.text, c.pixelSize);
        TextLayoutSettings s;
        s.wrap = false;
        LayoutText(c.text, c.font->AtlasFor(c.pixelSize), {{0, 0}, {4000, 400}}, s, out);
        ASSERT_EQ(out.LineCount(), 1) << c.text;
        EXPECT_FLOAT_EQ(measured, out.lineWidths[0]) << c.text << " at " << c.pixelSize;
    }
}

class UiTextCanvasTest : public testsupport::EngineTest {};

TEST_F(UiTextCanvasTest, GlyphsRasteriseAtTheirOnScreenSize) {
    GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    GameObject* go = GameObject::CreateWith<RectTransform>("label", canvasGo);
    auto* text = go->AddComponent<Text>();
    text->text = "H";
    text->fontSize = 24;
    static_cast<RectTransform*>(go->transform())->sizeDelta = {200, 60};

    canvas->Rebuild();
    ASSERT_NE(text->LastAtlas(), nullptr);
    EXPECT_EQ(text->LastAtlas()->PixelSize(), 24);
    const int h1 = text->LastAtlas()->GetGlyph('H')->rect.w;
    const float quad1 = text->LastLayout().glyphs[0].max.y - text->LastLayout().glyphs[0].min.y;

    go->transform()->SetLocalScale({2, 2, 1});
    canvas->Rebuild();
    EXPECT_EQ(text->LastAtlas()->PixelSize(), 48)
        << "a scaled-up text rasterises anew, not a stretched bitmap";
    const int h2 = text->LastAtlas()->GetGlyph('H')->rect.w;
    EXPECT_NEAR(h2, 2 * h1, 1);
    // In local units the glyph keeps its size; on screen it is twice as tall with twice the texels.
    const float quad2 = text->LastLayout().glyphs[0].max.y - text->LastLayout().glyphs[0].min.y;
    EXPECT_NEAR(quad2, quad1, 0.5f);
    // Two runs of the atlas texture would mean two draws: a text's glyphs share one sub-mesh.
    EXPECT_EQ(canvas->BatchMesh().SubMeshes().size(), 1u);
}

}  // namespace
