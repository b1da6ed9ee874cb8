#include "grouping/hash_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "core/parallel_each.h"
#include "grouping/hash_distance.h"

namespace vallix {
namespace {

constexpr size_t kMinBlocks = 6;  // so no block passes 22 bits (a 16 MiB key table)
constexpr size_t kMaxBlocks = 16;

// Measured on the regroup benchmark (processor time, 100,000 and 1,000,000
// records): a look at one key for the probes that share a key (its rows found
// and the measuring called), and the measure of one probe against one row
// there, partly filled vectors and all.
constexpr double kLookNs = 20.0;
constexpr double kPairNs = 0.375;
// The probes and rows of a key measured together at the most.
constexpr uint32_t kProbeTile = 256;
constexpr uint32_t kRowTile = 2048;
// Building: a row sorted into one block's keys and copied there.
constexpr double kBuildNs = 8.0;
// An entry of a key table, cleared, paged in and summed: a block keeps one
// entry per key of its width, building it takes two such tables and every
// search sorts its probes through a third. Wide blocks over few rows are
// mostly table: at 100,000 rows six blocks of 22 bits took 0.67 s to build,
// seven narrower ones 0.05 s.
constexpr double kKeyTableNs = 4.0;
constexpr double kBuildTables = 2;

// The cost of the key tables of one block of `width` bits, `tables` times over.
double table_work(unsigned width, double tables) {
  return tables * kKeyTableNs * std::ldexp(1.0, static_cast<int>(width));
}

// The widths of `blocks` blocks over 128 bits, as even as they can be, the
// wider first.
std::vector<unsigned> widths(size_t blocks) {
  std::vector<unsigned> out(blocks, static_cast<unsigned>(128 / blocks));
  for (size_t j = 0; j < 128 % blocks; ++j) ++out[j];
  return out;
}

// How many bits block j of `blocks` may differ in for a search within
// `limit`: the limit + 1 shared out as evenly as can be, the wider blocks
// taking the rest; -1 when the block need not be searched at all.
int radius(uint32_t limit, size_t j, size_t blocks) {
  const size_t shares = size_t{std::min(limit, 128u)} + 1;
  return static_cast<int>(shares / blocks + (j < shares % blocks ? 1 : 0)) - 1;
}

// Keys within `r` bits of a key of `width` bits.
double keys_within(unsigned width, int r) {
  double sum = 0, term = 1;  // term = width choose i
  for (int i = 0; i <= std::min<int>(r, static_cast<int>(width)); ++i) {
    sum += term;
    term = term * (width - i) / (i + 1);
  }
  return sum;
}

// The expected work of searches of `hashes` hashes in one block: each key the
// probes hold is looked at once per key within r bits, and every probe
// measures the rows there, `per_key` on average.
double block_work(unsigned width, int r, size_t hashes, double per_key) {
  const double keys = std::min(std::ldexp(1.0, static_cast<int>(width)), static_cast<double>(hashes));
  return keys_within(width, r) * (keys * kLookNs + static_cast<double>(hashes) * per_key * kPairNs);
}

// Every mask of `width` bits with `weight` bits set, in increasing order.
std::vector<uint32_t> masks_of_weight(unsigned width, unsigned weight) {
  if (weight == 0) return {0};
  std::vector<uint32_t> out;
  const uint64_t end = uint64_t{1} << width;
  for (uint64_t m = (uint64_t{1} << weight) - 1; m < end;) {
    out.push_back(static_cast<uint32_t>(m));
    const uint64_t low = m & -m, ripple = m + low;  // the next mask with as many bits set
    m = ripple | (((m ^ ripple) >> 2) / low);
  }
  return out;
}

// The bits of a hash reordered so that every run of a few bits mixes the
// picture's row steps, column steps and colour bits: bit i moves to 37 i mod
// 128 (37 is odd, so no two bits meet), so a run of 16 holds every 45th bit.
// Runs of the hash as made are a row of neighbouring steps, or colour bits
// that are all clear in every grey picture; as keys those crowd by the
// thousand. Moving the bits of every hash alike keeps every distance.
class SpreadBits {
 public:
  SpreadBits() {
    for (unsigned byte = 0; byte < 16; ++byte)
      for (unsigned value = 0; value < 256; ++value) {
        u128 spread = 0;
        for (unsigned bit = 0; bit < 8; ++bit)
          if (value >> bit & 1) spread |= u128{1} << ((8 * byte + bit) * 37 % 128);
        table_[byte][value] = spread;
      }
  }
  u128 operator()(u128 hash) const {
    u128 spread = 0;
    for (unsigned byte = 0; byte < 16; ++byte) spread |= table_[byte][static_cast<uint8_t>(hash >> (8 * byte))];
    return spread;
  }

 private:
  std::array<std::array<u128, 256>, 16> table_;
};

const SpreadBits& spread_bits() {
  static const SpreadBits spread;
  return spread;
}

uint32_t key_of(u128 hash, unsigned start, unsigned width) {
  return static_cast<uint32_t>(hash >> start) & ((uint32_t{1} << width) - 1);
}

}  // namespace

// The hashes of the queries that search one block in one round, sorted by
// their key in the block, each with its nearest row so far.
struct HashBlocks::Probes {
  struct Key {
    uint32_t key;
    uint32_t begin;  // its probes
    uint32_t end;
  };
  HashColumns hashes;
  std::vector<uint32_t> item;  // query * 3 + which hash
  std::vector<size_t> skip;
  std::vector<uint32_t> reach;  // as NearestBest, in columns for the measuring
  std::vector<size_t> row;
  std::vector<Key> keys;
  std::vector<uint32_t> key;  // each probe's key, while they are gathered
};

HashBlocks::HashBlocks(const HashColumns& table_hashes, size_t blocks) : rows_(table_hashes.size()) {
  HashColumns hashes;
  hashes.reserve(rows_);
  for (size_t row = 0; row < rows_; ++row) hashes.push(spread_bits()(table_hashes.at(row)));
  const std::vector<unsigned> width = widths(std::clamp(blocks, kMinBlocks, size_t{128}));
  blocks_.resize(width.size());
  unsigned start = 0;
  for (size_t j = 0; j < width.size(); ++j) {
    blocks_[j].start = start;
    blocks_[j].width = width[j];
    start += width[j];
  }
  parallel_each(blocks_.size(), [&](size_t j) {
    Block& b = blocks_[j];
    const size_t keys = size_t{1} << b.width;
    b.offset.assign(keys + 1, 0);
    std::vector<uint32_t> key(rows_);
    for (size_t row = 0; row < rows_; ++row) ++b.offset[(key[row] = key_of(hashes.at(row), b.start, b.width)) + 1];
    double shared = 0;
    for (size_t k = 0; k < keys; ++k) {
      shared += static_cast<double>(b.offset[k + 1]) * b.offset[k + 1];
      b.offset[k + 1] += b.offset[k];
    }
    b.crowding = rows_ ? shared / static_cast<double>(rows_) : 0;
    b.row.resize(rows_);
    std::vector<uint32_t> next(b.offset.begin(), b.offset.end() - 1);
    for (size_t row = 0; row < rows_; ++row) b.row[next[key[row]]++] = static_cast<uint32_t>(row);
    b.hashes.reserve(rows_);
    for (uint32_t row : b.row) b.hashes.push(hashes.at(row));
  });
}

size_t HashBlocks::block_count_for(size_t rows, size_t hashes, uint32_t limit, double scan_work) {
  double least = scan_work;
  size_t chosen = 0;
  for (size_t blocks = kMinBlocks; blocks <= kMaxBlocks; ++blocks) {
    const std::vector<unsigned> width = widths(blocks);
    double work = kBuildNs * static_cast<double>(rows) * static_cast<double>(blocks);
    for (size_t j = 0; j < blocks; ++j)
      work += table_work(width[j], kBuildTables + 1) +
              block_work(width[j], radius(limit, j, blocks), hashes,
                         static_cast<double>(rows) / std::ldexp(1.0, static_cast<int>(width[j])));
    if (work < least) {
      least = work;
      chosen = blocks;
    }
  }
  return chosen;
}

double HashBlocks::expected_work(size_t hashes, uint32_t limit) const {
  double work = 0;
  for (size_t j = 0; j < blocks_.size(); ++j)
    work += table_work(blocks_[j].width, 1) +
            block_work(blocks_[j].width, radius(limit, j, blocks_.size()), hashes, blocks_[j].crowding);
  return work;
}

void HashBlocks::search(const Block& block, int weight, Probes& probes) const {
  const std::vector<uint32_t> masks = masks_of_weight(block.width, static_cast<unsigned>(weight));
  // A run of keys in order, mask after mask: each mask moves the run to
  // another run of keys, whose rows are read in order while the run's probes
  // stay in the core's cache.
  parallel_ranges(probes.keys.size(), 64, [&](size_t begin, size_t end) {
    std::vector<WithinPair> hits;
    for (uint32_t mask : masks)
      for (size_t k = begin; k < end; ++k) {
        const Probes::Key& key = probes.keys[k];
        const uint32_t first = block.offset[key.key ^ mask], last = block.offset[(key.key ^ mask) + 1];
        // A crowded key holds thousands of rows and probes: measured a tile at a time, the pairs
        // found stay few (and a tile's matches narrow the next tile's reach).
        for (uint32_t p = key.begin; p < key.end; p += kProbeTile)
          for (uint32_t r = first; r < last; r += kRowTile) {
            hits.clear();
            pairs_within(block.hashes, r, std::min(last, r + kRowTile), probes.hashes, p,
                         std::min(key.end, p + kProbeTile), probes.reach.data(), hits);
            for (const WithinPair& hit : hits) {
              const size_t row = block.row[hit.row];
              if (row == probes.skip[hit.probe]) continue;
              NearestBest best{probes.row[hit.probe], probes.reach[hit.probe]};
              best.consider(row, hash_distance(block.hashes.at(hit.row), probes.hashes.at(hit.probe)), rows_);
              probes.row[hit.probe] = best.row;
              probes.reach[hit.probe] = best.reach;
            }
          }
      }
  });
}

// The hashes of the queries that search block j at all (query * 3 + which
// hash), by their key in the block: counted into place once, and kept for
// every round.
std::vector<uint32_t> HashBlocks::items_by_key(const std::vector<NearestQuery>& queries, size_t j) const {
  const Block& block = blocks_[j];
  std::vector<uint32_t> at((size_t{1} << block.width) + 1, 0);
  for (const NearestQuery& q : queries)
    if (searched_radius(q.limit, j) >= 0)
      for (u128 h : q.hashes) ++at[key_of(h, block.start, block.width) + 1];
  std::partial_sum(at.begin(), at.end(), at.begin());
  std::vector<uint32_t> items(at.back());
  for (size_t q = 0; q < queries.size(); ++q)
    if (searched_radius(queries[q].limit, j) >= 0)
      for (size_t k = 0; k < 3; ++k)
        items[at[key_of(queries[q].hashes[k], block.start, block.width)]++] = static_cast<uint32_t>(q * 3 + k);
  return items;
}

void HashBlocks::round_probes(const std::vector<NearestQuery>& queries, const std::vector<uint32_t>& items, size_t j,
                              int w, const std::vector<uint8_t>& open, const std::vector<NearestBest>& best,
                              Probes& probes) const {
  const Block& block = blocks_[j];
  const auto takes = [&](uint32_t item) { return open[item / 3] && searched_radius(queries[item / 3].limit, j) >= w; };
  // Gathered on the worker pool, a run of items at a time: each run counts
  // what it takes, then writes it where the runs before it end.
  constexpr size_t kRun = 16384;
  const size_t runs = (items.size() + kRun - 1) / kRun;
  std::vector<size_t> start(runs + 1, 0);
  parallel_each(runs, [&](size_t r) {
    start[r + 1] = static_cast<size_t>(
        std::count_if(items.begin() + static_cast<ptrdiff_t>(r * kRun),
                      items.begin() + static_cast<ptrdiff_t>(std::min(items.size(), (r + 1) * kRun)), takes));
  });
  std::partial_sum(start.begin(), start.end(), start.begin());
  const size_t n = start.back();
  probes.hashes.resize(n);
  probes.item.resize(n);
  probes.skip.resize(n);
  probes.reach.resize(n);
  probes.row.resize(n);
  probes.key.resize(n);
  probes.keys.clear();
  std::vector<uint32_t>& key = probes.key;
  parallel_each(runs, [&](size_t r) {
    size_t p = start[r];
    for (size_t i = r * kRun; i < std::min(items.size(), (r + 1) * kRun); ++i) {
      const uint32_t item = items[i];
      if (!takes(item)) continue;
      const NearestQuery& query = queries[item / 3];
      key[p] = key_of(query.hashes[item % 3], block.start, block.width);
      probes.hashes.set(p, query.hashes[item % 3]);
      probes.item[p] = item;
      probes.skip[p] = query.skip;
      probes.reach[p] = best[item].reach;
      probes.row[p] = best[item].row;
      ++p;
    }
  });
  for (size_t p = 0; p < n; ++p) {
    if (probes.keys.empty() || probes.keys.back().key != key[p])
      probes.keys.push_back({key[p], static_cast<uint32_t>(p), static_cast<uint32_t>(p)});
    ++probes.keys.back().end;
  }
}

int HashBlocks::searched_radius(uint32_t limit, size_t j) const {
  return std::min(radius(limit, j, blocks_.size()), static_cast<int>(blocks_[j].width));
}

uint32_t HashBlocks::unseen_distance(uint32_t limit, int rounds) const {
  uint32_t distance = 0;
  for (size_t j = 0; j < blocks_.size(); ++j) {
    const int searched = std::min(searched_radius(limit, j), rounds - 1);
    // Every key lies within the block's width of every other: a block searched that far has found every row.
    if (searched == static_cast<int>(blocks_[j].width)) return kNoneUnseen;
    distance += static_cast<uint32_t>(searched + 1);
  }
  return distance;
}

// The search runs in rounds: round w looks, in every block, at the keys
// exactly w bits from a query's own. After round w a row not yet measured
// differs in more than min(w, r_j) bits of every block j, so it lies at least
// the sum of those plus one away; a query whose nearest row so far (or limit)
// lies nearer than that is done. A query with a near match so stops after a
// round or two, and only a query with nothing near searches all the keys its
// limit's shares allow (where the sum passes the limit).
std::vector<size_t> HashBlocks::nearest(const std::vector<NearestQuery>& asked) const {
  std::vector<NearestQuery> queries = asked;
  for (NearestQuery& q : queries)
    for (u128& h : q.hashes) h = spread_bits()(h);
  std::vector<NearestBest> best(queries.size() * 3);
  for (size_t q = 0; q < queries.size(); ++q)
    for (size_t k = 0; k < 3; ++k) best[q * 3 + k] = {rows_, std::min<uint32_t>(queries[q].limit, 128)};
  int deepest = -1;
  for (const NearestQuery& q : queries)
    for (size_t j = 0; j < blocks_.size(); ++j) deepest = std::max(deepest, searched_radius(q.limit, j));
  std::vector<uint8_t> open(queries.size());
  std::vector<std::vector<uint32_t>> by_key(blocks_.size());
  // One set of probe columns for every block and round: a round's probes run
  // to hundreds of megabytes on a million crowded hashes, and fresh columns
  // for each would be paged in and cleared again every time.
  Probes probes;
  for (int w = 0; w <= deepest; ++w) {
    // A query's hashes share the nearest distance any of them found: a row
    // farther than that cannot win. A hash's own row farther than that is let go.
    for (size_t q = 0; q < queries.size(); ++q) {
      uint32_t reach = best[q * 3].reach;
      for (size_t k = 1; k < 3; ++k) reach = std::min(reach, best[q * 3 + k].reach);
      for (size_t k = 0; k < 3; ++k)
        if (best[q * 3 + k].reach > reach) best[q * 3 + k] = {rows_, reach};
      open[q] = unseen_distance(std::min<uint32_t>(queries[q].limit, 128), w) <= reach;
    }
    for (size_t j = 0; j < blocks_.size(); ++j) {
      const Block& block = blocks_[j];
      if (w == 0) by_key[j] = items_by_key(queries, j);
      round_probes(queries, by_key[j], j, w, open, best, probes);
      if (probes.item.empty()) continue;
      search(block, w, probes);
      for (size_t p = 0; p < probes.item.size(); ++p) best[probes.item[p]] = {probes.row[p], probes.reach[p]};
    }
  }
  std::vector<size_t> found(queries.size(), rows_);
  for (size_t q = 0; q < queries.size(); ++q) {
    NearestBest nearest{rows_, 128};
    for (size_t k = 0; k < 3; ++k)
      if (best[q * 3 + k].row != rows_) nearest.consider(best[q * 3 + k].row, best[q * 3 + k].reach, rows_);
    found[q] = nearest.row;
  }
  return found;
}

}  // namespace vallix
