#include "grouping/group_photos.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <clocale>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

#include "decoding/photo_extensions.h"
#include "grouping/dir_and_stem.h"
#include "grouping/hash_distance.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::flip_low;
using testing::flip_range;
using testing::random_hash;
using testing::record_at;

// Group formation walked one photo at a time, exactly as described: the
// comparison for the fast version.
std::vector<PhotoGroup> reference_groups(const std::vector<Record>& records, uint32_t threshold) {
  const size_t n = records.size();
  std::vector<size_t> parent(n);
  for (size_t i = 0; i < n; ++i) parent[i] = i;
  auto find = [&](size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  auto unite = [&](size_t a, size_t b) {
    const size_t ra = find(a), rb = find(b);
    if (ra != rb) parent[rb] = ra;
  };
  std::map<std::string, size_t> first;
  for (size_t i = 0; i < n; ++i)
    if (records[i].sha) {
      if (auto it = first.find(*records[i].sha); it != first.end())
        unite(it->second, i);
      else
        first[*records[i].sha] = i;
    }
  std::map<std::pair<std::string, std::string>, std::vector<size_t>> stems;
  for (size_t i = 0; i < n; ++i)
    if (auto k = dir_and_stem(records[i].photo.path)) stems[{k->folder, k->stem}].push_back(i);
  for (auto& [k, list] : stems) {
    bool raw = false;
    for (size_t i : list) raw = raw || is_raw_extension(records[i].photo.path);
    if (raw)
      for (size_t i : list) unite(list.front(), i);
  }
  auto has_hash = [&](size_t i) { return records[i].phash && !records[i].photo.video; };
  // Clusters, as claims: each photo's leader and its distance to it.
  constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<size_t> leader(n, kNone);
  std::vector<uint32_t> claim(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (!has_hash(i) || leader[i] != kNone) continue;
    leader[i] = i;
    for (size_t j = i + 1; j < n; ++j)
      if (leader[j] == kNone && has_hash(j) && hash_distance(*records[i].phash, *records[j].phash) <= threshold) {
        leader[j] = i;
        claim[j] = hash_distance(*records[i].phash, *records[j].phash);
      }
  }
  auto is_member = [&](size_t i) { return leader[i] != kNone && leader[i] != i; };
  // Every photo's nearest turned match over the three turns; the earliest of equals.
  std::vector<size_t> best(n, kNone);
  std::vector<uint32_t> best_distance(n, threshold + 1);
  for (size_t t = 0; t < n; ++t) {
    if (records[t].photo.video || !records[t].turned) continue;
    for (size_t i = 0; i < n; ++i) {
      if (i == t || !has_hash(i)) continue;
      for (u128 h : *records[t].turned) {
        const uint32_t d = hash_distance(*records[i].phash, h);
        if (d < best_distance[t]) best[t] = i, best_distance[t] = d;
      }
    }
  }
  // A match lies clearly closer than a tie when it lies more than 8 bits
  // closer and less than half as far. A member whose match lies clearly
  // closer than its leader leaves the cluster and takes the match; the other
  // members join their leaders.
  auto clearly_closer = [](uint32_t d, uint32_t tie) { return d + 8 < tie && 2 * d < tie; };
  std::vector<bool> leaves(n, false);
  std::vector<uint32_t> nearest_member(n, 1000);
  for (size_t i = 0; i < n; ++i) {
    if (!is_member(i)) continue;
    leaves[i] = best[i] != kNone && clearly_closer(best_distance[i], claim[i]);
    if (leaves[i]) continue;
    unite(leader[i], i);
    nearest_member[leader[i]] = std::min(nearest_member[leader[i]], claim[i]);
  }
  std::vector<size_t> size(n, 0);
  for (size_t i = 0; i < n; ++i) ++size[find(i)];
  for (size_t t = 0; t < n; ++t) {
    if (best[t] == kNone) continue;
    bool takes;
    if (is_member(t))
      takes = leaves[t];
    else if (leader[t] == t && nearest_member[t] != 1000)
      takes = clearly_closer(best_distance[t], nearest_member[t]);
    else
      takes = size[find(t)] == 1;
    if (!takes) continue;
    const size_t rt = find(t), ri = find(best[t]);
    if (rt == ri) continue;
    unite(t, best[t]);
    size[find(t)] = size[rt] + size[ri];
  }
  std::map<size_t, std::vector<size_t>> sets;
  for (size_t i = 0; i < n; ++i) sets[find(i)].push_back(i);
  std::vector<PhotoGroup> groups;
  for (auto& [root, members] : sets)
    if (members.size() >= 2) groups.push_back(suggest_keep(records, members));
  order_groups(groups, records);
  return groups;
}

std::set<std::vector<size_t>> member_sets(const RegroupResult& r) {
  std::set<std::vector<size_t>> out;
  for (const PhotoGroup& g : r.groups) out.insert(g.indices);
  return out;
}

// Random collections with clusters, turned copies, exact copies, RAW pairs
// and videos, large enough to cross the blocks and tiles of the fast search.
std::vector<Record> random_collection(std::mt19937_64& rng, size_t n) {
  std::vector<Record> records;
  std::vector<u128> centres(1 + n / 20);
  for (u128& c : centres) c = random_hash(rng);
  for (size_t i = 0; i < n; ++i) {
    const int folder = static_cast<int>(rng() % 3);
    const int stem = static_cast<int>(rng() % (n / 2 + 1));
    const char* ext = rng() % 4 == 0 ? ".CR2" : (rng() % 2 ? ".jpg" : ".png");
    Record r =
        record_at("/f" + std::to_string(folder) + "/" + (rng() % 2 ? "IMG_" : "img_") + std::to_string(stem) + ext,
                  1000 + rng() % 5000);
    r.photo.width = 100 + static_cast<uint32_t>(rng() % 3);
    r.photo.taken = static_cast<int64_t>(rng() % 4);
    if (rng() % 10) {
      const u128 c = centres[rng() % centres.size()];
      r.phash = rng() % 3 ? flip_range(c, static_cast<unsigned>(rng() % 100), static_cast<unsigned>(rng() % 128))
                          : random_hash(rng);
    }
    if (rng() % 3 == 0) {
      const u128 c = centres[rng() % centres.size()];
      r.turned =
          std::array<u128, 3>{random_hash(rng), flip_low(c, static_cast<unsigned>(rng() % 12)), random_hash(rng)};
    }
    if (rng() % 8 == 0) r.sha = std::to_string(rng() % 10);
    r.photo.video = rng() % 30 == 0;
    records.push_back(std::move(r));
  }
  return records;
}

// Collections whose hashes crowd: a few bases, every hash and turned hash
// some 0 to 40 bits from one of them, so that clusters of every radius form
// and many photos lie near the edge of a cluster or of the threshold.
std::vector<Record> crowded_collection(std::mt19937_64& rng, size_t n) {
  std::vector<u128> bases(1 + n / 30);
  for (u128& b : bases) b = random_hash(rng);
  const auto near_a_base = [&] {
    u128 h = bases[rng() % bases.size()];
    for (unsigned flips = static_cast<unsigned>(rng() % 41); flips > 0; --flips) h ^= u128{1} << (rng() % 128);
    return h;
  };
  std::vector<Record> records;
  for (size_t i = 0; i < n; ++i) {
    Record r = record_at("/c/IMG_" + std::to_string(i) + ".jpg", 1000 + rng() % 5000);
    r.photo.taken = static_cast<int64_t>(rng() % 4);
    if (rng() % 10) r.phash = near_a_base();
    if (rng() % 2) r.turned = std::array<u128, 3>{near_a_base(), near_a_base(), near_a_base()};
    records.push_back(std::move(r));
  }
  return records;
}

void expect_the_straightforward_walk(const std::vector<Record>& records, uint32_t threshold) {
  const RegroupResult fast = group_photos(records, threshold, false);
  const std::vector<PhotoGroup> expected = reference_groups(records, threshold);
  ASSERT_EQ(fast.groups, expected) << "n " << records.size() << " threshold " << threshold;
  EXPECT_EQ(fast.total_files, records.size());
  uint64_t sum = 0;
  for (const PhotoGroup& g : expected) sum += reclaimable_bytes(g, records);
  EXPECT_EQ(fast.reclaimable_bytes, sum);
}

TEST(GroupPhotos, MatchesTheStraightforwardWalk) {
  std::mt19937_64 rng(11);
  for (size_t n : {0, 1, 2, 7, 40, 300, 2500})
    for (uint32_t threshold : {0u, 4u, 10u, 28u, 60u, 128u}) {
      expect_the_straightforward_walk(random_collection(rng, n), threshold);
      expect_the_straightforward_walk(crowded_collection(rng, n), threshold);
    }
  // More clusters than one tile of the searches holds.
  for (uint32_t threshold : {10u, 28u}) expect_the_straightforward_walk(random_collection(rng, 9000), threshold);
}

TEST(GroupPhotos, EmptyInput) {
  const RegroupResult r = group_photos({}, 10, true);
  EXPECT_TRUE(r.groups.empty());
  EXPECT_TRUE(r.photos.empty());
  EXPECT_EQ(r.reclaimable_bytes, 0u);
  EXPECT_EQ(r.total_files, 0u);
}

TEST(GroupPhotos, NoChainingAndTurnedPhotos) {
  const u128 a = 0;
  std::vector<Record> r = {record_at("/p/a.jpg"), record_at("/p/b.jpg"), record_at("/p/c.jpg")};
  r[0].phash = a;
  r[1].phash = flip_range(a, 0, 6);   // A-B 6
  r[2].phash = flip_range(a, 0, 12);  // B-C 6, A-C 12
  ASSERT_EQ(hash_distance(*r[0].phash, *r[1].phash), 6u);
  ASSERT_EQ(hash_distance(*r[1].phash, *r[2].phash), 6u);
  ASSERT_EQ(hash_distance(*r[0].phash, *r[2].phash), 12u);
  EXPECT_EQ(member_sets(group_photos(r, 10, false)), (std::set<std::vector<size_t>>{{0, 1}}));

  // C joins B's set through a quarter turn that matches A's hash.
  r[2].turned = std::array<u128, 3>{~a, a, ~a};
  EXPECT_EQ(member_sets(group_photos(r, 10, false)), (std::set<std::vector<size_t>>{{0, 1, 2}}));

  // Two lone photos that match only through turns form one set; a photo
  // with turned hashes but no hash of its own can join but not be joined.
  std::vector<Record> lone = {record_at("/p/x.jpg"), record_at("/p/y.jpg"), record_at("/p/z.jpg")};
  lone[0].phash = a;
  lone[0].turned = std::array<u128, 3>{~a, ~a, ~a};
  lone[1].phash = ~a;
  lone[1].turned = std::array<u128, 3>{a, a, a};
  lone[2].turned = std::array<u128, 3>{a, a, a};
  EXPECT_EQ(member_sets(group_photos(lone, 0, false)), (std::set<std::vector<size_t>>{{0, 1, 2}}));
  lone[0].turned.reset();
  lone[1].phash.reset();
  EXPECT_EQ(member_sets(group_photos(lone, 0, false)), (std::set<std::vector<size_t>>{{0, 1, 2}}));
  lone[0].phash.reset();
  EXPECT_EQ(member_sets(group_photos(lone, 0, false)), (std::set<std::vector<size_t>>{}));
}

TEST(GroupPhotos, ATurnedPhotoPairsWithItsNearestMatch) {
  // u, first in order, lies 20 bits from t's first turn; o and p (one
  // cluster) lie 2 bits from its second turn; u lies far from o and p, and t's
  // own hash far from all of them.
  const u128 a = 0;
  std::vector<Record> r = {record_at("/p/u.jpg"), record_at("/p/t.jpg"), record_at("/p/o.jpg"), record_at("/p/p.jpg")};
  r[0].phash = flip_range(a, 0, 20);
  r[1].phash = flip_range(a, 20, 64);
  r[1].turned = std::array<u128, 3>{flip_range(a, 0, 40), flip_range(a, 64, 126), a};
  r[2].phash = r[3].phash = flip_range(a, 64, 128);
  EXPECT_EQ(member_sets(group_photos(r, 40, false)), (std::set<std::vector<size_t>>{{1, 2, 3}}));
  // Of two matches at the same distance, the earlier one.
  r[3].phash = flip_range(a, 0, 38);
  EXPECT_EQ(member_sets(group_photos(r, 3, false)), (std::set<std::vector<size_t>>{{1, 2}}));
}

TEST(GroupPhotos, ATurnedCopyLeavesAnUnrelatedClusterForItsOriginal) {
  // At a loose threshold the turned copy t lies within reach of l, an
  // unrelated photo before it (40 bits), while its last turn lies a bit from
  // its original o, which has a resized copy r 2 bits away. Whatever the
  // order of o and r, t ends with them and l alone: t leaves l's cluster, and
  // o, which lies closer to t through a turn than to r but not clearly so,
  // stays with r.
  const u128 a = 0;
  Record l = record_at("/p/l.jpg"), t = record_at("/p/t.jpg"), o = record_at("/p/o.jpg"), r = record_at("/p/r.jpg");
  l.phash = flip_range(a, 0, 40);
  t.phash = a;
  o.phash = flip_range(a, 40, 128);
  r.phash = flip_range(a, 40, 126);
  t.turned = std::array<u128, 3>{~a, ~a, flip_range(a, 40, 127)};
  o.turned = std::array<u128, 3>{flip_range(a, 0, 1), ~a, ~a};
  for (const auto& order : {std::vector<Record>{l, t, o, r}, std::vector<Record>{l, t, r, o}})
    EXPECT_EQ(member_sets(group_photos(order, 44, false)), (std::set<std::vector<size_t>>{{1, 2, 3}}));
}

TEST(GroupPhotos, PassesMergeAndVideosHaveNoHash) {
  std::vector<Record> r = {record_at("/p/a.jpg"), record_at("/p/b.jpg"), record_at("/p/c.jpg"), record_at("/p/v.mov")};
  // a and b are identical files without hashes; a still leads c's cluster.
  r[0].sha = r[1].sha = "d";
  r[0].phash = r[2].phash = 5;
  r[3].phash = 5;
  r[3].photo.video = true;
  EXPECT_EQ(member_sets(group_photos(r, 0, false)), (std::set<std::vector<size_t>>{{0, 1, 2}}));
  // A video joins by its digest, never by its hash.
  r[3].sha = "d";
  EXPECT_EQ(member_sets(group_photos(r, 0, false)), (std::set<std::vector<size_t>>{{0, 1, 2, 3}}));
}

TEST(GroupPhotos, RawPairsByFolderAndStem) {
  auto sets_of = [](std::vector<const char*> paths) {
    std::vector<Record> r;
    for (const char* p : paths) r.push_back(record_at(p));
    return member_sets(group_photos(r, 10, false));
  };
  EXPECT_EQ(sets_of({"/p/IMG_0001.CR2", "/p/img_0001.jpg"}), (std::set<std::vector<size_t>>{{0, 1}}));
  EXPECT_EQ(sets_of({"/p/IMG_0001.jpg", "/p/IMG_0001.png"}), (std::set<std::vector<size_t>>{}));
  EXPECT_EQ(sets_of({"/p/IMG_0001.CR2", "/q/IMG_0001.jpg"}), (std::set<std::vector<size_t>>{}));
  EXPECT_EQ(sets_of({"/p//x.NEF", "/p/x.dng", "/p/x.heic"}), (std::set<std::vector<size_t>>{{0, 1, 2}}));
}

// Stems are lower-cased by Unicode's rules, whatever the process and ICU
// locales say (Turkish lower-cases "I" to a dotless i).
TEST(GroupPhotos, StemsLowerCaseTheSameInEveryLocale) {
  const std::string saved_c = std::setlocale(LC_ALL, nullptr);
  const bool turkish = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
  const icu::Locale saved_icu = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);

  std::vector<Record> r = {record_at("/p/\xc3\x84PFEL.CR2"), record_at("/p/\xc3\xa4pfel.jpg"),
                           record_at("/p/IMG_9.CR2"), record_at("/p/img_9.jpg"), record_at("/p/\xc4\xb0MG_9.jpg")};
  const auto sets = member_sets(group_photos(r, 10, false));
  EXPECT_EQ(dir_and_stem("/p/\xc3\x84PFEL.CR2")->stem, "\xc3\xa4pfel");
  EXPECT_EQ(dir_and_stem("/p/I\xc3\x84.CR2")->stem, "i\xc3\xa4");

  icu::Locale::setDefault(saved_icu, status);
  std::setlocale(LC_ALL, saved_c.c_str());
  // Capital I with a dot lower-cases to "i" and a combining dot: another stem.
  EXPECT_EQ(sets, (std::set<std::vector<size_t>>{{0, 1}, {2, 3}}));
  if (!turkish) GTEST_SKIP() << "tr_TR.UTF-8 is not installed; only ICU's default locale was Turkish";
}

TEST(GroupPhotos, EqualBytesComeInOrderOfTheLowestMember) {
  std::vector<Record> r;
  for (int i = 0; i < 8; ++i) r.push_back(record_at("/p/" + std::to_string(i) + ".jpg", 100));
  for (int i = 0; i < 8; ++i) r[i].sha = std::to_string(7 - i % 4);  // sets {0,4} {1,5} {2,6} {3,7}
  const RegroupResult result = group_photos(r, 0, false);
  ASSERT_EQ(result.groups.size(), 4u);
  for (size_t g = 0; g < 4; ++g) EXPECT_EQ(result.groups[g].indices, (std::vector<size_t>{g, g + 4}));
  EXPECT_EQ(result.reclaimable_bytes, 400u);
}

TEST(GroupPhotos, PhotosOnlyWhenAskedFor) {
  std::vector<Record> r = {record_at("/p/a.jpg"), record_at("/p/b.jpg")};
  EXPECT_TRUE(group_photos(r, 0, false).photos.empty());
  const RegroupResult with = group_photos(r, 0, true);
  ASSERT_EQ(with.photos.size(), 2u);
  EXPECT_EQ(with.photos[1].path, "/p/b.jpg");
}

}  // namespace
}  // namespace vallix
