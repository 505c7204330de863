#pragma once
// Inside the physics room only: Bullet's global contact callbacks, shared by every world. Surfaces
// in contact combine their materials, and contacts with triangle meshes are smoothed across the
// meshes' inner edges.
class btCollisionShape;

namespace platform::detail {

// Points Bullet's global callbacks at ours; every world does so when it is made.
void install_global_callbacks();

// A triangle mesh (scaled or not): its objects ask for the edge smoothing contact callback.
bool is_mesh(const btCollisionShape* s);

}  // namespace platform::detail
