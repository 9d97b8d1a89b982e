/*
 * Checks when renderers share a material and when they part. Reading through sharedMaterial leaves
 * the sharing intact, whereas the first call to material gives that renderer its own copy, which
 * both calls answer from then on. Instantiated copies begin by sharing again, so a tint on one
 * enemy must not show on another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/World.h"

namespace {

TEST(MeshRenderer, OwnMaterialIsMadeOnFirstUseSoTintsStayApart) {
    eng::World world;
    auto shared = std::make_shared<eng::Material>("Enemy");
    shared->SetColor({0.2f, 0.4f, 0.6f, 1});
    auto& a = world.CreateObject("a")->AddComponent<eng::MeshRenderer>();
    auto& b = world.CreateObject("b")->AddComponent<eng::MeshRenderer>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // Compares addresses, since equal colours would not prove that the material is shared.
    EXPECT_EQ(shared.get(), &a.sharedMaterial());
    EXPECT_FALSE(a.hasOwnMaterial());

    // Even a call meant for reading takes a copy, so code that just looks should use
    // sharedMaterial.
    a.material().SetColor(eng::Color::White());  // a hit flash on one enemy
    EXPECT_TRUE(a.hasOwnMaterial());
    EXPECT_EQ(eng::Color::White(), a.material().color());
    EXPECT_EQ(eng::Color(0.2f, 0.4f, 0.6f, 1), b.material().color());
    EXPECT_EQ(eng::Color(0.2f, 0.4f, 0.6f, 1), shared->color()) << "the shared material is never changed";
    EXPECT_EQ("Enemy", a.material().shader);
    EXPECT_EQ(&a.material(), &a.material()) << "one copy, kept";
    EXPECT_EQ(&a.material(), &a.sharedMaterial()) << "once it has its own, that is what it shows";

    auto& bare = world.CreateObject("bare")->AddComponent<eng::MeshRenderer>();
    EXPECT_EQ(eng::Color::White(), bare.sharedMaterial().color());
    // Works without a shared material having been set: the own copy starts from the white default.
    bare.material().SetFloat("_FillAmount", 0.5f);
    EXPECT_FLOAT_EQ(0.5f, bare.sharedMaterial().GetFloat("_FillAmount"));
}

TEST(MeshRenderer, CopiesOfATemplateShareUntilEachTakesItsOwn) {
    eng::World world;
    eng::GameObject* tmpl = world.CreateTemplate("enemy");
    auto& body = tmpl->AddComponent<eng::SkinnedMeshRenderer>();
    body.look = "slime-body";
    body.SetSharedMaterial(std::make_shared<eng::Material>("Slime"));
    body.material().SetColor(eng::Color::Red());  // even a template that made its own copy hands it on shared

    eng::GameObject* one = world.Instantiate(*tmpl);
    eng::GameObject* two = world.Instantiate(*tmpl);
    auto* r1 = one->GetComponent<eng::SkinnedMeshRenderer>();
    // Looked up by the base type, although the component was added as a skinned renderer.
    auto* r2 = two->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(nullptr, r1);
    ASSERT_NE(nullptr, r2) << "a skinned renderer is found as a mesh renderer";
    EXPECT_EQ("slime-body", r1->look);
    EXPECT_FALSE(r1->hasOwnMaterial());
    // Both copies point at one material until one of them asks for its own.
    EXPECT_EQ(&r1->sharedMaterial(), &r2->sharedMaterial());
    r1->material().SetColor(eng::Color::White());
    // This call gives the second copy its own material, which must start from the shared red and
    // not from the first copy's white.
    EXPECT_EQ(eng::Color::Red(), r2->material().color());
    EXPECT_EQ(eng::Color::Red(), body.material().color());

    std::vector<eng::MeshRenderer*> all;
    world.FindAll<eng::MeshRenderer>(all);
    // Two and not three, because the renderer on the template is not part of the world's search.
    EXPECT_EQ(2u, all.size());
    eng::GameObject* plain = world.CreateObject("plain");
    plain->AddComponent<eng::MeshRenderer>();
    EXPECT_EQ(nullptr, plain->GetComponent<eng::SkinnedMeshRenderer>()) << "a plain renderer is not a skinned one";
}

}  // namespace
