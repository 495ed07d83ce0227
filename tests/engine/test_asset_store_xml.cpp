/*
 * Checks path lookup of prefabs and assets, then XML reading and writing. The lookup test
 * registers objects under one spelling of a path, finds them by another and expects the registered
 * spelling back. The XML tests either parse text and look at the decoded values or the thrown
 * XmlError, or build a document and compare its whole text. Each test makes its own world or
 * document.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/Prefabs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/xml/Xml.h"

TEST(AssetStore, LookupIgnoresCaseAndAssetsKeepTheirPath) {
    engine::World world;
    engine::Prefabs& prefabs = engine::Prefabs::Of(world);
    engine::GameObject* t = world.CreateGameObject("t");
    prefabs.Register("Assets/Models/Hero.prefab", t);
    EXPECT_EQ(prefabs.Find("assets/models/hero.PREFAB"), t);
    // The copy must report the registered spelling, not the one used in this call.
    engine::GameObject* copy = prefabs.Instantiate("ASSETS/models/hero.prefab");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(prefabs.PathOf(copy), "Assets/Models/Hero.prefab");
    EXPECT_EQ(prefabs.PathOf(t), "Assets/Models/Hero.prefab");
    EXPECT_EQ(prefabs.PathOf(world.CreateGameObject("other")), "");

    auto clip = std::make_shared<engine::Asset>("clip");
    prefabs.RegisterAsset("Assets/Clips/Run.anim", clip);
    EXPECT_EQ(prefabs.LoadAsset<engine::Asset>("assets/clips/run.anim"), clip);
    EXPECT_EQ(prefabs.AssetPath(clip.get()), "Assets/Clips/Run.anim");
    EXPECT_EQ(prefabs.FindAsset("Assets/Clips/Walk.anim"), nullptr);
}

TEST(Xml, SkipsDocumentTypesAndKeepsUnknownReferencesLiteral) {
    pugi::xml_document doc;
    // Entity x is declared inside the skipped DOCTYPE, so its reference stays as written, while
    // the predefined and numeric references are decoded to an ampersand and A.
    engine::ParseXml(doc,
                     "\xEF\xBB\xBF<!DOCTYPE r [<!ENTITY x \"BOOM\">]><r a=\"&x;&amp;&#65;\"><c/></r>", "t.xml");
    EXPECT_STREQ(doc.child("r").attribute("a").value(), "&x;&A");
    EXPECT_EQ(engine::OuterXml(doc.child("r").child("c")), "<c/>");
}

TEST(Xml, ErrorsNameTheSourceAndDepthIsBounded) {
    pugi::xml_document doc;
    try {
        engine::ParseXml(doc, "<a><b></a>", "bad.xml");
        ADD_FAILURE();
    } catch (const engine::XmlError& e) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(e.what()).rfind("bad.xml: ", 0), 0u) << e.what();
    }
    std::string deep;
    // Counting from 0 through kMaxDepth nests kMaxDepth + 1 elements, one past the limit. The text
    // is well formed, so only its depth can be refused.
    for (int i = 0; i <= engine::XmlLimits::kMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i <= engine::XmlLimits::kMaxDepth; ++i) deep += "</a>";
    EXPECT_THROW(engine::ParseXml(doc, deep, "deep.xml"), engine::XmlError);
    EXPECT_THROW(engine::LoadXmlFile(doc, "/nonexistent/x.xml"), engine::XmlError);
}

TEST(Xml, SavesWithBomDeclarationAndTwoSpaceIndent) {
    pugi::xml_document doc;
    engine::AppendXmlDeclaration(doc);
    doc.append_child("r").append_child("c").append_attribute("k") = "v";
    EXPECT_EQ(engine::XmlText(doc),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<r>\n  <c k=\"v\" />\n</r>\n");
}

TEST(Xml, SavesNoDeclarationTheDocumentDoesNotHold) {
    pugi::xml_document doc;
    doc.append_child("r").append_attribute("k") = "v";
    EXPECT_EQ(engine::XmlText(doc), "\xEF\xBB\xBF<r k=\"v\" />\n");
}
