// Golden results of the path search on a seeded world with holes, walls,
// slopes, a raised second layer, three terrains with uneven costs, blurred
// penalties, jump links and straightening. The recorded figures (path
// points, touched node count and open-set size from the log line) pin down
// the exact expansion order, so a faster search must reproduce them
// bit for bit, including how ties between equal nodes are broken.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "grid/path/AStar.h"
#include "grid/model/GridScene.h"
#include "test_astar_fixture.h"
#include "tests/support/AStarBenchWorld.h"

using namespace AStarPathfinding;
using engine::Vec3;

namespace {

// Runs a path finder over generated worlds and compares every answer with figures stored beside
// the tests. Each test builds its world, sends its requests in a fixed order through one
// Pathfinding object, and picks the node count and open-set size out of the search's log line with
// a callback. The two smaller worlds are checked request by request, so a failure names its
// request; the benchmark world is folded into one hash and two totals. Worlds and requests come
// from fixed seeds, so adding, dropping or reordering a single random draw moves everything drawn
// after it and invalidates the records.
constexpr int kX = 48;
// Both sizes are also the moduli that place links and requests below, so changing either one
// re-rolls those as well as the ground.
constexpr int kZ = 40;

// Marks patches of 6 by 5 cells that repeat every 18 cells in x and every 15 in z: x 6..11,
// 24..29, 42..47 crossed with z 5..9, 20..24, 35..39. It looks at the position only, so it is also
// true for a cell that the seeded scene turned into a hole or a wall, where no second slab exists.
bool Raised(int x, int z) {
    return (x / 6) % 3 == 1 && (z / 5) % 3 == 1;
}

// Fills the grid from one seeded generator, x outside and z inside. The loop order is part of the
// recorded world, because it decides which draws land on which cell.
std::shared_ptr<Brisel::GridScene> SeededScene() {
    // The C++ standard fixes the output of mt19937 but not that of its distribution classes. Plain
    // remainders are used here so that the same world appears with any standard library.
    std::mt19937 rng(20261226);
    auto map = Brisel::BlockFile::Map::Make(kX, kZ, 1.0f, 0.6f);
    for (int x = 0; x < kX; ++x)
        for (int z = 0; z < kZ; ++z) {
            // All three draws happen before any branch, so holes and walls consume as many numbers
            // as ordinary ground. Changing a threshold below then alters only the cells it
            // concerns and does not shift the rest of the world.
            const unsigned r = rng() % 100;
            const int terrain = static_cast<int>(rng() % 3);
            // Gives 1.0, 1.25 or 1.5, so two ground slabs never differ by more than 0.5 in height.
            const float top = 1.0f + static_cast<float>(rng() % 3) * 0.25f;
            auto& column = map.Column(x, z);
            if (r < 6) continue;  // hole
            // Values 6 to 12 make a wall, about 7 cells in 100, after the 6 in 100 that are holes.
            if (r < 13) {
                column.push_back({gridtest::Mask(terrain), 5.0f, 0.0f, 1});  // wall
                continue;
            }
            column.push_back({gridtest::Mask(terrain), top, 0.0f, 1});
            // The upper slab spans 3.5 to 4.0, leaving at least 2.0 above the highest ground of
            // 1.5. Its terrain is the next one round, so ground of terrain 2 carries a slab of
            // terrain 0 and the two layers never share a terrain.
            if (Raised(x, z)) column.push_back({gridtest::Mask((terrain + 1) % 3), 4.0f, 3.5f, 1});
        }
    return std::shared_ptr<Brisel::GridScene>(gridtest::MakeScene(map));
}

// What one request must yield. Row k belongs to the k-th request drawn in the test, so rows cannot
// be reordered or removed on their own.
struct Golden {
    const char* tail;    // Log line after the elapsed time.
    bool success;        // A path was found.
    bool jumpAtEnd;      // Path stops at a take-off slab.
    int points;          // Number of path points.
    std::uint64_t hash;  // FNV-1a over the points in hundredths.
};

// Folds the coordinates in path order, so swapped points change the result. An empty path returns
// the start value, 0x14650fb0739d0383, which is why all rows with 0 points carry that same hash.
std::uint64_t HashPath(const std::vector<Vec3>& path) {
    std::uint64_t h = 1469598103934665603ull;
    for (const Vec3& p : path)
        for (float v : {p.x, p.y, p.z}) {
            // Rounding to hundredths ignores most differences in the last bits of a float: 1.25
            // becomes 125.
            const auto q = static_cast<std::int64_t>(std::lround(static_cast<double>(v) * 100.0));
            // Shifting takes the lowest byte first whatever the machine's byte order. For 125 that
            // is 0x7d followed by seven zero bytes, each of which still multiplies the hash.
            for (int b = 0; b < 8; ++b) {
                h ^= static_cast<std::uint64_t>(q >> (8 * b)) & 0xffu;
                h *= 1099511628211ull;
            }
        }
    return h;
}

// Recorded from the search as first built; any change here is a change of
// results, not of speed.
const Golden kGolden[] = {
    {"allNodes = 957, openQueueMaxSize = 256", true, false, 20, 0x345ff6443efa7989ull},
    {"allNodes = 28, openQueueMaxSize = 208", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 1558, openQueueMaxSize = 496", true, false, 28, 0xdebff295b40851b2ull},
    {"allNodes = 1653, openQueueMaxSize = 600", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 373, openQueueMaxSize = 224", true, false, 12, 0x22db58b04e060a1aull},
    {"allNodes = 967, openQueueMaxSize = 280", true, false, 17, 0x31233ff6b897e631ull},
    {"allNodes = 209, openQueueMaxSize = 184", true, false, 12, 0x3da57dc9ecd11010ull},
    {"allNodes = 133, openQueueMaxSize = 96", true, false, 5, 0x48e502b1715f039bull},
    {"allNodes = 1198, openQueueMaxSize = 448", true, false, 27, 0x1da666277c7d6e46ull},
    {"allNodes = 28, openQueueMaxSize = 256", false, false, 0, 0x14650fb0739d0383ull},
    {"none", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 1232, openQueueMaxSize = 368", true, false, 26, 0xa16737e2f9cb1383ull},
    {"allNodes = 928, openQueueMaxSize = 272", true, false, 24, 0xee28ef5e1e7ec328ull},
    {"allNodes = 28, openQueueMaxSize = 208", false, false, 0, 0x14650fb0739d0383ull},
    {"none", false, false, 0, 0x14650fb0739d0383ull},
    {"none", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 357, openQueueMaxSize = 192", true, false, 11, 0x003a200fa76ee9f1ull},
    {"allNodes = 453, openQueueMaxSize = 200", true, false, 15, 0xca3081b85408f95dull},
    {"allNodes = 36, openQueueMaxSize = 48", true, false, 2, 0xe734987b82a6f065ull},
    {"allNodes = 28, openQueueMaxSize = 232", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 308, openQueueMaxSize = 240", true, false, 12, 0x091192015e431e07ull},
    {"allNodes = 854, openQueueMaxSize = 168", true, false, 13, 0x7941dc62b7b76c89ull},
    {"allNodes = 431, openQueueMaxSize = 248", true, false, 15, 0xbfa74b4de2d7cb3eull},
    {"allNodes = 2, openQueueMaxSize = 504", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 372, openQueueMaxSize = 104", true, false, 9, 0xffc835a89cdc740aull},
    {"allNodes = 30, openQueueMaxSize = 192", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 1653, openQueueMaxSize = 216", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 162, openQueueMaxSize = 128", true, false, 9, 0xbb799249ee24d712ull},
    {"allNodes = 913, openQueueMaxSize = 320", true, false, 25, 0xa7619a3217e3c646ull},
    {"allNodes = 1057, openQueueMaxSize = 256", true, false, 20, 0xa3f545e76279532eull},
    {"allNodes = 618, openQueueMaxSize = 248", true, false, 16, 0xf4d5915a4524c9eeull},
    {"allNodes = 183, openQueueMaxSize = 80", true, false, 5, 0x105a4f40c20e1ba2ull},
    {"none", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 143, openQueueMaxSize = 128", true, false, 4, 0xdf0f7c9bb0a188d2ull},
    {"none", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 504, openQueueMaxSize = 232", true, false, 13, 0x45c58c1dd7b1bae7ull},
    {"allNodes = 593, openQueueMaxSize = 288", true, true, 7, 0x60440c88a6858d6eull},
    {"allNodes = 90, openQueueMaxSize = 80", true, false, 8, 0x65e9811e47756f7full},
    {"allNodes = 2, openQueueMaxSize = 336", false, false, 0, 0x14650fb0739d0383ull},
    {"allNodes = 1467, openQueueMaxSize = 408", true, false, 30, 0x2674c2b3436efba3ull},
};

}  // namespace

TEST(AStarGolden, SeededWorldReproducesRecordedSearches) {
    auto scene = SeededScene();
    Brisel::StaticMap& map = *scene->staticMap;
    auto arg = gridtest::Settings(3, 10, 1);
    // A 3 by 3 table stored row by row, entry (i, j) at i * 3 + j. It is deliberately not
    // symmetric: (1, 2) is 2 while (2, 1) is 1, so a search that swaps the two terrains gives
    // other costs.
    arg.penaltyCoefficientListList = {1, 2, 3, 2, 1, 2, 3, 1, 1};
    // Straightening is switched off between terrains 1 and 2 in both orders, entries 5 and 7. This
    // must come before the path finder is built from arg.
    arg.allowSmoothListList[1 * 3 + 2] = false;
    arg.allowSmoothListList[2 * 3 + 1] = false;
    Pathfinding pf(arg, map.totalCubeCount);
    pf.Initialize(*scene);
    // This assigns the whole hook set, so the jump hook has to be added afterwards or it would be
    // overwritten.
    pf.hooks = gridtest::LineWalkHooks(*scene);

    // A few one-way links between ground slabs far apart.
    std::mt19937 rng(7);
    std::vector<std::pair<const Brisel::GridCube*, JumpLinkView>> links;
    // A rejected attempt still uses up four draws, and the same generator goes on to place the
    // requests. Changing the number of links or the rejection rule therefore changes all 40
    // requests too.
    while (links.size() < 6) {
        const int x0 = static_cast<int>(rng() % kX), z0 = static_cast<int>(rng() % kZ);
        const int x1 = static_cast<int>(rng() % kX), z1 = static_cast<int>(rng() % kZ);
        auto a = map.GetCubeArray(x0, z0), b = map.GetCubeArray(x1, z1);
        // Skips holes at either end, and walls, whose top is 5; ground tops reach 1.5 at most.
        if (a.empty() || b.empty() || a[0].topY > 2 || b[0].topY > 2) continue;
        links.push_back({&a[0], JumpLinkView{&b[0], x1, z1, 25}});
    }
    pf.hooks.tryGetJumpLink = [&links](const Brisel::GridCube& from, JumpLinkView& link) {
        // Slabs are matched by address, so a link applies only to that very slab and not to
        // another in the same column. If two links share a take-off slab, the first one drawn
        // wins.
        for (const auto& l : links)
            if (l.first == &from) {
                link = l.second;
                return true;
            }
        return false;
    };

    std::string tail;
    SearchOptions options;
    options.logInfo = true;
    // Keeps the text from "allNodes" on, which cuts off the elapsed time that differs from run to
    // run. Lines without that word leave the earlier tail in place.
    options.logLine = [&tail](std::string line) {
        const auto at = line.find("allNodes");
        if (at != std::string::npos) tail = line.substr(at);
    };

    // Ties the table to the literal 40 in the loop, so that a missing row cannot lead to a read
    // past the end and an extra row cannot go unchecked.
    static_assert(std::size(kGolden) == 40);
    for (int k = 0; k < 40; ++k) {
        const int x0 = static_cast<int>(rng() % kX), z0 = static_cast<int>(rng() % kZ);
        const int x1 = static_cast<int>(rng() % kX), z1 = static_cast<int>(rng() % kZ);
        // Odd requests stand on the raised layer where there is one.
        const float y0 = (k % 2 == 1 && Raised(x0, z0)) ? 4.0f : 1.0f;
        const float y1 = (k % 2 == 1 && Raised(x1, z1)) ? 4.0f : 1.0f;
        // Start and target lie off the cell centres, at (0.5, 0.3) and (0.4, 0.5) within their
        // cells. The flag is set on every third request and the raised heights on odd ones, so the
        // combinations repeat every six.
        const PathRequest request(Vec3(x0 + 0.5f, y0, z0 + 0.3f), Vec3(x1 + 0.4f, y1, z1 + 0.5f), k % 3 == 0);
        // Without this reset, a search that logs no node count would be compared using the
        // previous request's tail.
        tail = "none";
        // One path finder serves all requests, so anything a search wrongly carried over from an
        // earlier one would show up as a mismatch.
        const PathResult r = pf.FindPath(*scene, request, pf.setting, options);
        const Golden& want = kGolden[k];
        EXPECT_EQ(tail, want.tail) << "request " << k;
        EXPECT_EQ(r.success, want.success) << "request " << k;
        EXPECT_EQ(r.jumpAtEnd, want.jumpAtEnd) << "request " << k;
        EXPECT_EQ(static_cast<int>(r.path.size()), want.points) << "request " << k;
        EXPECT_EQ(HashPath(r.path), want.hash) << "request " << k;
    }
}

namespace {

// One line per search: log tail, success, point count and point hash.
std::string Describe(const std::string& tail, const PathResult& r) {
    // Sixteen hex digits and the terminator need 17 characters. Zero padding keeps the width
    // fixed, so a hash such as 0871da1c2cd647be keeps its leading zero.
    char hash[20];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashPath(r.path)));
    return tail + (r.success ? " | found " : " | failed ") + std::to_string(r.path.size()) + " " + hash;
}

// Recorded like kGolden, on a flat open world where many nodes tie.
const char* const kFlatGolden[] = {
    "allNodes = 317, openQueueMaxSize = 384 | found 6 32e0958f22ead746",
    "allNodes = 17, openQueueMaxSize = 24 | found 3 907980d40da77a7a",
    "allNodes = 306, openQueueMaxSize = 488 | found 9 bd2e9ef421e44496",
    "allNodes = 123, openQueueMaxSize = 168 | found 4 b35d82ddce59e742",
    "allNodes = 154, openQueueMaxSize = 208 | found 4 21d1ced174ef1ee8",
    "allNodes = 142, openQueueMaxSize = 264 | found 8 d0abcb75918b3611",
    "allNodes = 117, openQueueMaxSize = 264 | found 3 1f392f8635fd3296",
    "allNodes = 157, openQueueMaxSize = 288 | found 6 6903b26e45a52497",
    "allNodes = 142, openQueueMaxSize = 272 | found 6 0c164e349518d28e",
    "allNodes = 197, openQueueMaxSize = 264 | found 2 c90cf1fff21596ac",
    "allNodes = 156, openQueueMaxSize = 216 | found 4 1cac4abf777cf290",
    "allNodes = 193, openQueueMaxSize = 320 | found 3 0871da1c2cd647be",
    "allNodes = 276, openQueueMaxSize = 304 | found 4 27ca76691abef837",
    "allNodes = 114, openQueueMaxSize = 216 | found 8 fec9f1460241bc8b",
    "allNodes = 208, openQueueMaxSize = 424 | found 4 abfad66f315ff20a",
    "allNodes = 156, openQueueMaxSize = 240 | found 6 76b337ae8bd88e23",
    "allNodes = 27, openQueueMaxSize = 48 | found 2 8a6d94fe5431170b",
    "allNodes = 431, openQueueMaxSize = 424 | found 8 2024122973e2c99d",
    "allNodes = 494, openQueueMaxSize = 552 | found 7 f70955cb527005df",
    "allNodes = 139, openQueueMaxSize = 216 | found 4 b3a6c0c9951fc562",
    "allNodes = 132, openQueueMaxSize = 208 | found 3 16b0a58d9f588110",
    "allNodes = 180, openQueueMaxSize = 256 | found 5 ec5ea552b7c39564",
    "allNodes = 68, openQueueMaxSize = 128 | found 4 f3c1307fd25e194d",
    "allNodes = 3906, openQueueMaxSize = 320 | failed 0 14650fb0739d0383",
};

}  // namespace

// A flat world of one terrain without penalties: equal f and g values are
// everywhere, so the recorded figures depend on every tie rule of the open
// set (older element stays above, right child wins on the way down).
TEST(AStarGolden, FlatWorldBreaksTiesAsRecorded) {
    constexpr int n = 64;
    // This generator first draws one number per cell for the walls and then places the requests,
    // so both depend on the one seed.
    std::mt19937 rng(99);
    auto drawn = Brisel::BlockFile::Map::Make(n, n, 1.0f, 0.6f);
    for (int x = 0; x < n; ++x)
        for (int z = 0; z < n; ++z) {
            const bool wall = rng() % 100 < 4;
            drawn.Column(x, z).push_back({gridtest::Mask(0), wall ? 5.0f : 1.0f, 0.0f, 1});
        }
    auto scene = std::shared_ptr<Brisel::GridScene>(gridtest::MakeScene(drawn));
    // With one terrain the tables have a single entry, and penalty and blur are both 0. No hooks
    // are installed in this test.
    Pathfinding pf(gridtest::Settings(1), scene->staticMap->totalCubeCount);
    pf.Initialize(*scene);

    std::string tail;
    SearchOptions options;
    options.logInfo = true;
    options.logLine = [&tail](std::string line) {
        const auto at = line.find("allNodes");
        if (at != std::string::npos) tail = line.substr(at);
    };
    const std::size_t count = std::size(kFlatGolden);
    // The count is not tied to the table size. To add records, raise it and run: each request
    // without a record fails and prints its line quoted and with a comma, ready to paste into
    // kFlatGolden.
    for (std::size_t k = 0; k < 24; ++k) {
        const int x0 = static_cast<int>(rng() % n), z0 = static_cast<int>(rng() % n);
        const int x1 = static_cast<int>(rng() % n), z1 = static_cast<int>(rng() % n);
        tail = "none";
        const PathResult r = pf.FindPath(
            *scene, PathRequest(gridtest::At(x0, z0), gridtest::At(x1, z1), false), pf.setting, options);
        const std::string got = Describe(tail, r);
        if (k < count)
            EXPECT_EQ(got, kFlatGolden[k]) << "request " << k;
        else
            ADD_FAILURE() << "no record for \"" << got << "\",";
    }
}

// The benchmark's 1024 x 1024 world and its 64 pairs: one checksum over every
// path point, the success and jump flags, the touched node count and the
// open-set size, recorded from the search as first built. The sanitizers
// make the search many times slower: there the same kind of world at
// 256 x 256, with its own record.
struct WorldRecord {
    int size;
    // Sums over all pairs of the world, not figures of one search.
    long long nodes, points;
    std::uint64_t hash;
};
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr WorldRecord kBenchmarkWorld{256, 1078719, 3180, 18058582941568621916ull};
#else
// The size comes from the benchmark's own constant, so changing that constant, or how the
// benchmark builds its world, calls for new figures here.
constexpr WorldRecord kBenchmarkWorld{astarbench::N, 13521132, 9541, 11787684449987016255ull};
#endif

TEST(AStarGolden, BenchmarkWorldSixtyFourPairsChecksum) {
    const astarbench::World w = astarbench::BuildWorld(kBenchmarkWorld.size);
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    // Always feeds eight bytes, lowest first, so a flag takes as many steps as a 64-bit count.
    auto mix = [&hash](std::uint64_t v) {
        for (int b = 0; b < 8; ++b) {
            hash ^= (v >> (8 * b)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    // Takes the exact bit pattern, unlike HashPath with its hundredths: a difference in the last
    // bit of any coordinate changes the checksum.
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    long long nodes = 0, queue = 0, points = 0;
    SearchOptions options;
    options.logInfo = true;
    options.logLine = [&](std::string line) {
        const std::size_t at = line.find("allNodes = ");
        if (at == std::string::npos) return;  // the straightening's line
        // The offsets 11 and 19 are the lengths of the two labels, including " = ". atoll stops at
        // the first non-digit, so "allNodes = 957, openQueueMaxSize = 256" gives 957 and 256.
        nodes = std::atoll(line.c_str() + at + 11);
        queue = std::atoll(line.c_str() + line.find("openQueueMaxSize = ") + 19);
    };
    long long totalNodes = 0;
    for (const auto& p : w.pairs) {
        const PathResult r =
            w.pf->FindPath(*w.scene, PathRequest(p.first, p.second, false), w.pf->setting, options);
        mix(r.success);
        mix(r.jumpAtEnd);
        // Mixing in the length before the points marks where each path ends, so a point that moved
        // from one path to the next would not go unnoticed.
        mix(r.path.size());
        for (const Vec3& v : r.path) {
            mix(bits(v.x));
            mix(bits(v.y));
            mix(bits(v.z));
        }
        mix(static_cast<std::uint64_t>(nodes));
        mix(static_cast<std::uint64_t>(queue));
        totalNodes += nodes;
        points += static_cast<long long>(r.path.size());
    }
    // The totals help to narrow down a failure: if both match and only the hash differs, the
    // change lies in coordinates, flags, open-set sizes or how the counts are spread over the
    // pairs.
    EXPECT_EQ(totalNodes, kBenchmarkWorld.nodes);
    EXPECT_EQ(points, kBenchmarkWorld.points);
    EXPECT_EQ(hash, kBenchmarkWorld.hash);
}
