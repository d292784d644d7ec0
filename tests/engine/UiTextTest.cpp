// Text: UTF-8 input, line breaking in a rect, the nine alignments, and glyphs rasterised at the size
// the text really has on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Texture.h"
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

// A label of its own font (so the atlases counted are its own) on a canvas, rebuilt once a frame.
class UiTextAtlasTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        font = Font::Load("Fonts/DejaVuSans.ttf");
        ASSERT_NE(font, nullptr);
        GameObject* canvasGo = GameObject::CreateWith<RectTransform>("canvas");
        canvas = canvasGo->AddComponent<Canvas>();
        go = GameObject::CreateWith<RectTransform>("label", canvasGo);
        text = go->AddComponent<Text>();
        text->font = font;
        text->text = "Hi 12";
        text->fontSize = 30;
        static_cast<RectTransform*>(go->transform())->sizeDelta = {400, 200};
    }
    void Frame() {
        Frames(1);
        canvas->Rebuild();
    }
    void SetScale(float s) { go->transform()->SetLocalScale({s, s, 1}); }
    // The on-screen height of the label's 'H', pixels.
    float ScreenHeightOfH(float scale) const {
        for (const PlacedGlyph& g : text->LastLayout().glyphs)
            if (g.source == 0) return (g.max.y - g.min.y) * scale;
        return 0;
    }
    std::shared_ptr<Font> font;
    Canvas* canvas = nullptr;
    GameObject* go = nullptr;
    Text* text = nullptr;
};

TEST_F(UiTextAtlasTest, AScaleAnimationDrawsFromAFewAtlasesAtTheRightSizeAndKeepsThemForItsRepeats) {
    // The 'H' at every whole pixel size it passes through, for what it should measure on screen.
    auto exactH = [&](int px) { return static_cast<float>(font->AtlasFor(px).GetGlyph('H')->rect.w); };
    std::set<int> sizes;
    std::set<const FontAtlas*> firstRepeat;
    int atlasesAfterFirst = 0;
    for (int repeat = 0; repeat < 4; ++repeat) {
        for (int f = 0; f <= 90; ++f) {
            const float scale = 0.55f + 1.15f * static_cast<float>(f) / 90.f;  // 16.5 to 51 pixels
            SetScale(scale);
            Frame();
            const int px = text->LastAtlas()->PixelSize();
            const float exact = 30 * scale;
            EXPECT_GE(px, std::floor(exact)) << "drawn down from the size at or above, never stretched up";
            EXPECT_LE(px, exact * 1.27f + 1) << "at most a third of an octave above";
            // However big its atlas, the glyph shows at the size it has on screen, within a pixel.
            EXPECT_NEAR(ScreenHeightOfH(scale), exactH(static_cast<int>(std::lround(exact))), 1.2f) << exact;
            sizes.insert(px);
            if (repeat == 0) firstRepeat.insert(text->LastAtlas());
        }
        if (repeat == 0) atlasesAfterFirst = static_cast<int>(firstRepeat.size());
        // The exact sizes asked for by this test's measuring are let go of: only the label's count.
        for (int f = 0; f < 60; ++f) Frame();
    }
    EXPECT_LE(sizes.size(), 6u) << "a ladder's few steps, not one atlas for each of 35 pixel sizes";
    EXPECT_EQ(static_cast<int>(sizes.size()), atlasesAfterFirst) << "the repeats found the first one's atlases";

    // Left at a scale, the label is built again at its exact size once it holds still.
    SetScale(1.3f);
    Frame();
    for (long f = 0; f <= Text::SettleFrames; ++f) Frame();
    EXPECT_EQ(text->LastAtlas()->PixelSize(), 39);
}

TEST_F(UiTextAtlasTest, AnAtlasNobodyUsesIsReleasedAndMadeAgainWhenALabelNeedsIt) {
    Frame();
    ASSERT_EQ(text->LastAtlas()->PixelSize(), 30);
    std::weak_ptr<FontAtlas> first = font->Atlas(30);
    std::weak_ptr<Texture2D> firstTexture = text->LastAtlas()->Texture();
    text->fontSize = 20;
    Frame();
    ASSERT_EQ(text->LastAtlas()->PixelSize(), 20);

    // As a backend does once it holds the pixels: the atlas's copy goes.
    if (auto t = firstTexture.lock()) t->Uploaded();
    for (long f = 0; f <= Font::IdleFrames; ++f) Frame();
    font->AtlasFor(20);  // the font looks for idle atlases as it is asked for one
    EXPECT_TRUE(first.expired()) << "nothing held the 30 pixel atlas for ten seconds";
    EXPECT_EQ(font->AtlasCount(), 1) << "the one the label shows stays, held, however long ago it was asked for";

    // A texture outliving its atlas (a material held it) is not remade at the release, and when read is
    // blank, not drawn from the freed atlas.
    if (auto t = firstTexture.lock()) {
        EXPECT_FALSE(t->HasPixels());
        const std::vector<std::uint8_t>& px = t->Pixels();
        ASSERT_EQ(px.size(), static_cast<std::size_t>(t->Width()) * t->Height() * 4);
        bool clear = true;
        for (std::size_t i = 3; i < px.size(); i += 4) clear = clear && px[i] == 0;
        EXPECT_TRUE(clear);
    } else {
        ADD_FAILURE() << "the canvas's run was expected to hold the texture until its next new run";
    }

    text->fontSize = 30;
    Frame();
    Frame();
    FontAtlas* again = text->LastAtlas();
    ASSERT_EQ(again->PixelSize(), 30);
    ASSERT_EQ(text->LastLayout().glyphs.size(), 4u);  // "Hi12": the space has no glyph
    const Glyph* h = again->GetGlyph('H');
    ASSERT_GT(h->rect.w, 0);
    const Color inside = again->Texture()->GetPixel(h->rect.x + 1, h->rect.y + h->rect.w / 2);
    EXPECT_GT(inside.a, 0.5f) << "the new atlas rasterised the label's glyphs again";
    EXPECT_TRUE(firstTexture.expired()) << "the canvas let go of the released atlas's texture";
}

// A label laid out from an atlas that grows (another label filled it) must not keep the old texture's
// coordinates: they would sample the wrong places of the larger one.
TEST_F(UiTextAtlasTest, AGrownAtlasKeepsItsGlyphsAndItsLabelsLayOutAgain) {
    Frame();
    FontAtlas* atlas = text->LastAtlas();
    const int side = atlas->Texture()->Width();
    const unsigned generation = atlas->Generation();
    const Glyph h = *atlas->GetGlyph('H');
    const unsigned layouts = text->Layouts();

    GameObject* other = GameObject::CreateWith<RectTransform>("other", canvas->gameObject());
    auto* many = other->AddComponent<Text>();
    many->font = font;
    many->fontSize = 30;
    static_cast<RectTransform*>(other->transform())->sizeDelta = {4000, 400};
    for (char c = '!'; c <= '~'; ++c) many->text += c;
    Frame();
    Frame();
    ASSERT_EQ(many->LastAtlas(), atlas);
    ASSERT_GT(atlas->Generation(), generation);
    const int grown = atlas->Texture()->Width();
    EXPECT_GT(grown, side);
    EXPECT_EQ(atlas->GetGlyph('H')->rect, h.rect) << "glyphs keep their place";
    EXPECT_GT(atlas->Texture()->GetPixel(h.rect.x + 1, h.rect.y + h.rect.w / 2).a, 0.5f)
        << "and are in the grown texture";
    EXPECT_GT(text->Layouts(), layouts);
    const PlacedGlyph& g = text->LastLayout().glyphs[0];
    EXPECT_NEAR(g.uv.x * static_cast<float>(grown), static_cast<float>(h.rect.x), 1e-3f);
    EXPECT_EQ(text->MainTexture(), atlas->Texture());
}

}  // namespace
