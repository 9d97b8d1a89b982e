/*
 * Checks a material as a set of named properties with value semantics. Reading an unset property
 * answers a default that depends on its kind, such as white for colours, zero for floats and a
 * scale of one. Copying takes every property set here, after which a change to the copy leaves the
 * source alone.
 */
#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/Texture2D.h"

namespace {

TEST(Material, UnsetPropertiesAnswerTheirDefaults) {
    eng::Material m;
    EXPECT_EQ("Standard", m.shader);
    EXPECT_EQ(eng::Color::White(), m.color());
    EXPECT_EQ(eng::Color::White(), m.GetColor("_EmissionColor"));
    EXPECT_EQ(0.0f, m.GetFloat("_FillAmount"));
    EXPECT_EQ(eng::Vec2(0, 0), m.GetTextureOffset("_MainTex"));
    EXPECT_EQ(eng::Vec2(1, 1), m.GetTextureScale("_MainTex"));
    EXPECT_EQ(nullptr, m.GetTexture("_MainTex"));
    // Still false after the reads above, so answering a default must not store it.
    EXPECT_FALSE(m.HasProperty("_Color"));
}

TEST(Material, PropertiesAreKeptByNameAndCopiesAreIndependent) {
    eng::Texture2D tex(1, 1);
    eng::Material m("Eye");
    m.SetColor({0.5f, 0.25f, 0, 1});
    m.SetColor("_EmissionColor", {2, 0, 0, 2});
    m.SetFloat("_WobbleX", 0.3f);
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    m.SetTextureScale("_MainTex", {0.25f, 0.25f});
    // The texture is a local declared before both materials, so it outlives them; they hold its
    // address and must not delete it.
    m.SetTexture("_MainTex", &tex);
    eng::Material copy = m;
    // Changed after the copy was made; if the two shared storage, m would turn red as well.
    copy.SetColor(eng::Color::Red());
    EXPECT_EQ(eng::Color(0.5f, 0.25f, 0, 1), m.color());
    EXPECT_EQ(eng::Color::Red(), copy.color());
    EXPECT_EQ(eng::Color(2, 0, 0, 2), copy.GetColor("_EmissionColor")) << "colours above 1 are glow, kept as given";
    EXPECT_FLOAT_EQ(0.3f, copy.GetFloat("_WobbleX"));
    EXPECT_EQ(eng::Vec2(0.25f, 0.5f), copy.GetTextureOffset("_MainTex"));
    EXPECT_EQ(eng::Vec2(0.25f, 0.25f), copy.GetTextureScale("_MainTex"));
    EXPECT_EQ(&tex, copy.GetTexture("_MainTex"));
    EXPECT_TRUE(m.HasProperty("_WobbleX"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
}

}  // namespace
