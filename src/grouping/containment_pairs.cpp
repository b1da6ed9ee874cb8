/*
 * Decides for each pair of photos whether one picture is found in the other, holding prepared
 * pictures in memory for at most two blocks at a time. A first decode learns sizes; from these and
 * the pairs come each slot's block and template height. The pairs are then sorted by block pair,
 * and the pictures they need are decoded again, prepared, compared and released. Planning must
 * finish before any preparing, since `tallest` and `block` depend on all pairs.
 */
#include "grouping/containment_pairs.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "core/parallel_each.h"
#include "decoding/decode_image.h"
#include "grouping/containment.h"

namespace vallix {
namespace {

// One photo taking part in some pair.
struct Slot {
  size_t position = 0;
  bool decodes = false;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t searched_height = 0;  // of its working image
  uint32_t tallest = 0;          // the tallest working image of its partners
  size_t block = 0;
};

// An undecodable file and an empty image both come back as nullopt, so callers have one failure
// case.
std::optional<DecodedImage> picture(std::string_view path) {
  auto decoded = decode_image_by_extension(std::string(path));
  if (!decoded || decoded->image.empty()) return std::nullopt;
  return std::move(decoded->image);
}

// The slots in the order of a breadth-first walk through the pairs, each
// component from its lowest slot, neighbours in ascending order.
std::vector<size_t> walk_order(size_t count, const std::vector<std::pair<size_t, size_t>>& ends) {
  // Counts sit one place to the right, so the running sum turns them into start offsets. With 3
  // slots and pairs (0,1) and (0,2), the counts 0,2,1,1 become 0,2,3,4: slot 0 owns
  // neighbours[0..1], slot 1 owns [2], slot 2 owns [3].
  std::vector<size_t> degree(count + 1, 0);
  for (const auto& [a, b] : ends) ++degree[a + 1], ++degree[b + 1];
  for (size_t s = 0; s < count; ++s) degree[s + 1] += degree[s];
  std::vector<size_t> neighbours(degree[count]);
  std::vector<size_t> filled(degree.begin(), degree.end() - 1);
  for (const auto& [a, b] : ends) neighbours[filled[a]++] = b, neighbours[filled[b]++] = a;
  for (size_t s = 0; s < count; ++s) std::sort(neighbours.begin() + degree[s], neighbours.begin() + degree[s + 1]);
  std::vector<size_t> order;
  order.reserve(count);
  std::vector<char> seen(count, 0);
  for (size_t start = 0; start < count; ++start) {
    if (seen[start]) continue;
    seen[start] = 1;
    order.push_back(start);
    // `order` doubles as the queue: it grows while `at` advances, and the component is done when
    // `at` catches up.
    for (size_t at = order.size() - 1; at < order.size(); ++at) {
      const size_t s = order[at];
      for (size_t k = degree[s]; k < degree[s + 1]; ++k) {
        const size_t next = neighbours[k];
        if (seen[next]) continue;
        seen[next] = 1;
        order.push_back(next);
      }
    }
  }
  return order;
}

}  // namespace

std::vector<char> confirm_containment(const std::vector<std::string_view>& images,
                                      const std::vector<ContentPair>& pairs, float limit, size_t memory) {
  // One char per pair, not vector<bool>, whose packed bits would make parallel writes to
  // neighbouring results race.
  std::vector<char> confirmed(pairs.size(), 0);
  std::vector<size_t> positions;
  for (const ContentPair& p : pairs) {
    positions.push_back(p.lower);
    positions.push_back(p.higher);
  }
  // Sorted and without duplicates, a position's rank is its slot number, which `slot_of` relies
  // on: 7,3,7,9 becomes 3,7,9, and position 7 is slot 1.
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  auto slot_of = [&](size_t position) {
    return static_cast<size_t>(std::lower_bound(positions.begin(), positions.end(), position) - positions.begin());
  };
  std::vector<Slot> slots(positions.size());
  parallel_each(slots.size(), [&](size_t s) {
    Slot& slot = slots[s];
    slot.position = positions[s];
    if (const auto image = picture(images[slot.position])) {
      slot.decodes = true;
      slot.width = image->width;
      slot.height = image->height;
      slot.searched_height = contained::working_height(slot.width, slot.height, contained::kSearchWidth);
    }
  });
  std::vector<std::pair<size_t, size_t>> ends(pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    ends[i] = {slot_of(pairs[i].lower), slot_of(pairs[i].higher)};
    Slot& a = slots[ends[i].first];
    Slot& b = slots[ends[i].second];
    // Runs after all sizes are known; a partner that did not decode adds height 0.
    a.tallest = std::max(a.tallest, b.searched_height);
    b.tallest = std::max(b.tallest, a.searched_height);
  }

  // Blocks of slots in the order of a walk through the pairs, each within half
  // the budget (at least one slot): a photo's partners mostly land in its own
  // block or the next, so few pictures are prepared again for another block.
  size_t blocks = 0, held = 0;
  for (size_t s : walk_order(slots.size(), ends)) {
    Slot& slot = slots[s];
    const size_t bytes = slot.decodes ? contained::prepared_bytes(slot.width, slot.height, slot.tallest) : 0;
    // Half the budget per block, since a lower and a higher block are held together. With a half
    // of 128 MiB, slots of 60, 50 and 30 MiB split after the second, as 140 exceeds 128. An
    // oversized slot still gets a block, so the budget can be exceeded.
    if (blocks == 0 || (held > 0 && held + bytes > memory / 2)) {
      ++blocks;
      held = 0;
    }
    held += bytes;
    slot.block = blocks - 1;
  }
  // The pairs by (lower block, higher block), in pair order within each.
  std::vector<size_t> order(pairs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto block_pair = [&](size_t i) {
    const size_t a = slots[ends[i].first].block, b = slots[ends[i].second].block;
    // Blocks follow the walk, so a pair's `lower` photo may lie in the higher block.
    return std::make_pair(std::min(a, b), std::max(a, b));
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return block_pair(x) < block_pair(y); });

  std::vector<std::optional<contained::PreparedPicture>> prepared(slots.size());
  auto prepare_slots = [&](const std::vector<size_t>& which) {
    parallel_each(which.size(), [&](size_t k) {
      const Slot& slot = slots[which[k]];
      if (const auto image = picture(images[slot.position]))
        prepared[which[k]] = contained::prepare(*image, slot.tallest);
    });
  };
  auto release = [&](const std::vector<size_t>& which) {
    for (size_t s : which) prepared[s].reset();
  };

  // The slots of `block` met by the pairs order[from, to), each once.
  auto met = [&](size_t from, size_t to, size_t block) {
    std::vector<size_t> which;
    for (size_t k = from; k < to; ++k)
      for (size_t s : {ends[order[k]].first, ends[order[k]].second})
        if (slots[s].block == block && slots[s].decodes) which.push_back(s);
    // Duplicates must go, or two workers would write the same `prepared` entry.
    std::sort(which.begin(), which.end());
    which.erase(std::unique(which.begin(), which.end()), which.end());
    return which;
  };

  for (size_t next = 0; next < order.size();) {
    const size_t lower_block = block_pair(order[next]).first;
    size_t lower_end = next;
    while (lower_end < order.size() && block_pair(order[lower_end]).first == lower_block) ++lower_end;
    const std::vector<size_t> held_slots = met(next, lower_end, lower_block);
    prepare_slots(held_slots);
    while (next < lower_end) {
      const size_t higher_block = block_pair(order[next]).second;
      size_t end = next;
      while (end < lower_end && block_pair(order[end]).second == higher_block) ++end;
      const std::vector<size_t> visiting =
          higher_block == lower_block ? std::vector<size_t>{} : met(next, end, higher_block);
      // Within one block `visiting` is empty: `met` already gathered both ends into `held_slots`,
      // and releasing them here would drop pictures that later pairs need.
      prepare_slots(visiting);
      parallel_each(end - next, [&](size_t k) {
        const size_t i = order[next + k];
        const auto& a = prepared[ends[i].first];
        const auto& b = prepared[ends[i].second];
        // A picture that failed to decode leaves its pair at 0.
        if (!a || !b) return;
        confirmed[i] = contained::found_either_way(*a, *b, limit);
      });
      release(visiting);
      next = end;
    }
    release(held_slots);
  }
  return confirmed;
}

}  // namespace vallix
