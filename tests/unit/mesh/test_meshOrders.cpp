// Triangles added in orders other than the surface builder's: shuffled grid
// cells, and random triangles over a few vertices, which attach at articulated
// vertices, close surfaces and try to pinch them. Whatever the mesh accepts
// must keep every invariant; whatever it refuses must leave it unchanged.
#include <algorithm>
#include <random>

#include "meshTestSupport.h"

namespace {

struct OrderCase {
    std::string name;
    std::vector<std::string> rows;  // see makeGrid; empty for random triangles
    unsigned seed;
};

void PrintTo(const OrderCase& order, std::ostream* out)
{
    *out << order.name;
}

// Random triangles over `count` vertices, in random orientation.
std::vector<Triangle> randomTriangles(const std::vector<VertexID>& ids, size_t count, std::mt19937& random)
{
    std::vector<Triangle> triangles;
    while (triangles.size() < count) {
        VertexID a = ids[random() % ids.size()];
        VertexID b = ids[random() % ids.size()];
        VertexID c = ids[random() % ids.size()];
        if (a != b && b != c && c != a)
            triangles.push_back({a, b, c});
    }
    return triangles;
}

class ArbitraryOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ArbitraryOrder, AcceptedKeepInvariantsRefusedChangeNothing)
{
    const OrderCase& param = GetParam();
    std::mt19937 random(param.seed);
    Mesh mesh;
    std::vector<Triangle> pending;
    if (!param.rows.empty()) {
        pending = gridTriangles(makeGrid(mesh, param.rows));
        std::shuffle(pending.begin(), pending.end(), random);
    } else {
        std::vector<VertexID> ids;
        for (int i = 0; i < 7; ++i)
            ids.push_back(mesh.addVertex(-1, nullptr));
        pending = randomTriangles(ids, 60, random);
    }

    // Refused triangles are tried again while others keep being accepted.
    size_t acceptedCount = 0;
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<Triangle> refused;
        for (const Triangle& t : pending) {
            std::string before = meshDump(mesh);
            FaceID face = 0;
            auto lines = outputLines([&] { face = mesh.addTriangle(-1, t.a, t.b, t.c, nullptr); });
            ASSERT_TRUE(meshIsConsistent(mesh)) << "after (" << t.a << "," << t.b << "," << t.c << ")";
            if (face > 0) {
                progress = true;
                ++acceptedCount;
                continue;
            }
            ASSERT_EQ(face, 0);
            ASSERT_FALSE(lines.empty()) << "refused without a message";
            ASSERT_EQ(meshDump(mesh), before) << "refused (" << t.a << "," << t.b << "," << t.c
                                              << ") changed the mesh: " << lines[0];
            refused.push_back(t);
        }
        pending = refused;
    }
    std::vector<FaceID> faces;
    mesh.getAllFaces(&faces);
    EXPECT_EQ(faces.size(), acceptedCount);
}

std::vector<OrderCase> orderCases()
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> masks = {
        {"Full", {"######", "######", "######", "######", "######", "######"}},
        {"Ring", {"######", "######", "##..##", "##..##", "######", "######"}},
        {"Legs", {"##..##", "##..##", "######", "#.##.#", "######"}},
        {"Sparse", {"##.###", "#.####", "####.#", "##.###", ".#####", "###.##"}},
        {"Shared", {"a####a", "######", "##bb##", "######", "c####c"}},
    };
    std::vector<OrderCase> cases;
    for (const auto& mask : masks)
        for (unsigned seed = 1; seed <= 12; ++seed)
            cases.push_back({mask.first + "Shuffle" + std::to_string(seed), mask.second, seed});
    for (unsigned seed = 1; seed <= 60; ++seed)
        cases.push_back({"RandomTriangles" + std::to_string(seed), {}, seed});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Orders, ArbitraryOrder, ::testing::ValuesIn(orderCases()),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

}  // namespace
