// The 3D view's triangles for career level 0 as it is played: the city's fixed part, kept
// between frames, and the part rebuilt every frame, which must stay small enough to draw at
// sixty frames a second on a software rasteriser.
#include <cstdio>
#include <vector>

#include "frontend/scene_3d_builder.h"
#include "tests/unit/frontend/front_end_fixture.h"

namespace frontend_test {
namespace {

using frontend::view3d::Builder;
using frontend::view3d::Pass;
using frontend::view3d::Vertex;

class View3dBudget : public FrontEndTest {
 protected:
  std::size_t Triangles(Pass pass, bool night) {
    std::vector<Vertex> solid, blended, dome;
    Builder b(solid, blended, night);
    b.dome = &dome;
    b.time = world().gameTime();
    for (host::GameObject* root : world().sceneRoots())
      frontend::view3d::Walk(*root, b, {1, 1, 0, 1}, pass);
    for (host::GameObject* root : world().keptRoots())
      frontend::view3d::Walk(*root, b, {1, 1, 0, 1}, pass);
    if (pass != Pass::Fixed) b.Sky({0, 660, 0}, {0.5f, 0.7f, 0.9f, 1});
    return (solid.size() + blended.size() + dome.size()) / 3;
  }
};

// The moving part of a career level stays in the low tens of thousands of triangles, by day and
// by night.
TEST_F(View3dBudget, TheMovingPartOfACareerLevelStaysSmall) {
  StartCareerLevel(0);
  Frames(300);
  for (bool night : {false, true}) {
    const std::size_t fixed = Triangles(Pass::Fixed, night);
    const std::size_t moving = Triangles(Pass::Moving, night);
    std::printf("career level 0%s: fixed %zu triangles, moving %zu\n", night ? " at night" : "",
                fixed, moving);
    EXPECT_GT(fixed, 1000u);
    EXPECT_LT(moving, 30000u);
  }
  // And in the rain.
  host::GameObject* rain = nullptr;
  for (host::GameObject* root : world().sceneRoots())
    if (root->name() == "Rain") rain = root;
  ASSERT_NE(rain, nullptr);
  rain->SetActive(true);
  const std::size_t wet = Triangles(Pass::Moving, false);
  std::printf("career level 0 in the rain: moving %zu triangles\n", wet);
  EXPECT_LT(wet, 30000u);
}

}  // namespace
}  // namespace frontend_test
