// Building and walking the surface mesh as curvilinear reformatting does:
// vertices with IDs chosen by the mesh, two triangles per grid cell split
// along A-D, cells row by row. Target: a 200 x 200 vertex grid builds in well
// under a second.
#include <vector>

#include <benchmark/benchmark.h>

#include "mesh.h"

namespace {

// Fills `mesh` with an n x n vertex grid; cells for which `skip(x, y)` holds
// give no triangle. Returns the number of triangles accepted.
template <typename Skip>
int buildGrid(Mesh& mesh, int n, Skip skip)
{
    std::vector<VertexID> ids(static_cast<size_t>(n) * static_cast<size_t>(n));
    for (VertexID& id : ids)
        id = mesh.addVertex(-1, nullptr);
    auto at = [&](int x, int y) { return ids[static_cast<size_t>(y) * static_cast<size_t>(n) + static_cast<size_t>(x)]; };
    int accepted = 0;
    for (int y = 0; y + 1 < n; ++y)
        for (int x = 0; x + 1 < n; ++x) {
            if (skip(x, y))
                continue;
            VertexID A = at(x, y), B = at(x + 1, y), C = at(x, y + 1), D = at(x + 1, y + 1);
            accepted += mesh.addTriangle(-1, A, C, D, nullptr) > 0;
            accepted += mesh.addTriangle(-1, A, D, B, nullptr) > 0;
        }
    return accepted;
}

void BM_BuildFullGrid(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    int triangles = 0;
    for (auto _ : state) {
        Mesh mesh;
        triangles = buildGrid(mesh, n, [](int, int) { return false; });
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_BuildFullGrid)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// Every cell hole splits a boundary cycle, which walks the cycle it cuts.
void BM_BuildGridWithHoles(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    int triangles = 0;
    for (auto _ : state) {
        Mesh mesh;
        triangles = buildGrid(mesh, n, [](int x, int y) { return x % 5 == 2 && y % 5 == 2; });
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = triangles;
    state.SetItemsProcessed(state.iterations() * triangles);
}
BENCHMARK(BM_BuildGridWithHoles)->Arg(200)->Unit(benchmark::kMillisecond);

// One relaxation pass: the boundary test and the neighbour ring of every vertex.
void BM_VisitAllVertices(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    Mesh mesh;
    buildGrid(mesh, n, [](int, int) { return false; });
    std::vector<VertexID> all;
    mesh.getAllVertices(&all);
    std::vector<void*> ring;
    for (auto _ : state) {
        size_t inner = 0;
        for (VertexID v : all) {
            if (mesh.isVOnBoundary(v) != 0)
                continue;
            ring.clear();
            mesh.getVVertices(v, &ring);
            inner += ring.size();
        }
        benchmark::DoNotOptimize(inner);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(all.size()));
}
BENCHMARK(BM_VisitAllVertices)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
