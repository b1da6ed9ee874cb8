// Recall of grouping at thresholds 20 to 48 over a corpus of real photographs
// with turned, resized and blurred copies among unrelated photos (written by
// make_grouping_corpus.py, which also says how the files are named).
//
//   grouping_recall_bench <corpus folder> [--formation] [--misses] [--kept]
//
// The folder is scanned as scan_folder scans it (with a scan cache in a
// temporary folder unless XDG_CACHE_HOME is set), then regrouped at each
// threshold as the regroup command does. A copy counts as found when it ends
// in the same group as its original. The last columns count the copies that
// ended in a group without their original, and the groups that mix photos of
// different families, "turned" the groups whose suggestion is a turned copy
// although an upright photo of its family is in the group, "changed" the
// groups whose suggestion is not what the keep order alone would keep, and
// "upright" those of them where a turned copy gave way to an upright photo. --formation counts the groups of group
// formation alone (before verification); --misses lists every copy not found and where it went;
// --kept lists the photo each group keeps (two runs can be compared).
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench_scan.h"
#include "core/app_handle.h"
#include "grouping/copy_name.h"
#include "grouping/group_photos.h"
#include "grouping/keep_order.h"
#include "grouping/regroup_worker.h"
#include "scan/scan_worker.h"

using namespace vallix;

namespace {

// "<name>~<kind>.jpg" -> (name, kind); an original or unrelated photo has the kind "".
std::pair<std::string, std::string> family_and_kind(const std::string& path) {
  std::string file = path.substr(path.rfind('/') + 1);
  file = file.substr(0, file.rfind('.'));
  const size_t tilde = file.find('~');
  if (tilde == std::string::npos) return {file, ""};
  return {file.substr(0, tilde), file.substr(tilde + 1)};
}

}  // namespace

int main(int argc, char** argv) {
  bool list_misses = false, formation_only = false, list_kept = false, usage = argc < 2;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    list_misses = list_misses || option == "--misses";
    formation_only = formation_only || option == "--formation";
    list_kept = list_kept || option == "--kept";
    usage = usage || (option != "--misses" && option != "--formation" && option != "--kept");
  }
  if (usage) {
    std::fprintf(stderr, "usage: %s <corpus folder> [--formation] [--misses] [--kept]\n", argv[0]);
    return 2;
  }
  if (!bench::cache_home_or_fresh("grouping-recall")) return 1;
  bench::NoEvents events;
  AppHandle app(AppServices{nullptr, &events, ""});
  const std::vector<std::string> roots{argv[1]};
  auto found = scan_worker(app, roots, app.cancel.begin_scan());
  if (!found) {
    std::fprintf(stderr, "scan failed: %s\n", found.error().c_str());
    return 1;
  }

  const std::vector<std::string> kinds{"turn90", "turn180", "turn270", "resized", "blurred"};
  std::printf("%llu photos\n\n", static_cast<unsigned long long>(*found));
  std::printf("threshold");
  for (const auto& kind : kinds) std::printf("  %8s", kind.c_str());
  std::printf("  %8s  %8s  %8s  %8s  %8s\n", "astray", "mixed", "turned", "changed", "upright");
  for (uint32_t threshold = 20; threshold <= 48; threshold += 4) {
    const RegroupResult result = formation_only ? group_photos(app.scan_state.lock()->records, threshold, true)
                                                : regroup_worker(app, threshold, std::nullopt, true);
    const std::vector<Record> records = app.scan_state.lock()->records;
    std::vector<int> group_of(result.photos.size(), -1);
    int mixed = 0, turned = 0, changed = 0, changed_upright = 0;
    std::string kept;
    for (size_t g = 0; g < result.groups.size(); ++g) {
      const PhotoGroup& group = result.groups[g];
      std::set<std::string> families;
      for (size_t i : group.indices) {
        group_of[i] = static_cast<int>(g);
        families.insert(family_and_kind(result.photos[i].path).first);
      }
      if (families.size() > 1) ++mixed;
      const auto [family, kind] = family_and_kind(result.photos[group.indices[group.suggested]].path);
      bool upright_beside = false;
      for (size_t i : group.indices) {
        const auto [f, k] = family_and_kind(result.photos[i].path);
        upright_beside = upright_beside || (f == family && !k.starts_with("turn"));
      }
      if (kind.starts_with("turn") && upright_beside) ++turned;
      // What the keep order alone would keep in the same group, copy names
      // passed over: where the suggestion differs (other than a small
      // original found by pixel refinement), the turned-copy rule moved it.
      const std::vector<bool> copies = copy_name_flags(records, group.indices);
      const size_t by_order = best_to_keep(records, group.indices, [&](size_t i) { return copies[i]; });
      if (list_kept) {
        kept += "    " + result.photos[group.indices[group.suggested]].name;
        if (by_order != group.suggested)
          kept += " (by the keep order alone: " + result.photos[group.indices[by_order]].name + ")";
        kept += std::string(" [") + (group.reason ? std::string(*group.reason) : "null") + "] of";
        for (size_t i : group.indices) kept += " " + result.photos[i].name;
        kept += "\n";
      }
      if (by_order != group.suggested && group.reason != kReasonOriginal) {
        ++changed;
        const auto [f, was] = family_and_kind(result.photos[group.indices[by_order]].path);
        if (!kind.starts_with("turn") && was.starts_with("turn")) ++changed_upright;
      }
    }
    std::map<std::string, size_t> original;
    for (size_t i = 0; i < result.photos.size(); ++i) {
      const auto [family, kind] = family_and_kind(result.photos[i].path);
      if (kind.empty()) original[family] = i;
    }
    std::map<std::string, std::pair<int, int>> recall;  // kind -> (found, total)
    int astray = 0;
    std::string misses;
    for (size_t i = 0; i < result.photos.size(); ++i) {
      const auto [family, kind] = family_and_kind(result.photos[i].path);
      if (kind.empty() || !original.count(family)) continue;
      const bool together = group_of[i] >= 0 && group_of[i] == group_of[original[family]];
      recall[kind].second += 1;
      recall[kind].first += together ? 1 : 0;
      if (!together && group_of[i] >= 0) ++astray;
      if (!together && list_misses) {
        misses += "    " + family + "~" + kind + ": ";
        if (group_of[i] < 0) misses += "alone";
        for (size_t m : group_of[i] < 0 ? std::vector<size_t>{} : result.groups[group_of[i]].indices)
          if (m != i) misses += result.photos[m].name + " ";
        misses += "\n";
      }
    }
    std::printf("%9u", threshold);
    for (const auto& kind : kinds) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%d/%d", recall[kind].first, recall[kind].second);
      std::printf("  %8s", cell);
    }
    std::printf("  %8d  %8d  %8d  %8d  %8d\n%s%s", astray, mixed, turned, changed, changed_upright, misses.c_str(),
                kept.c_str());
  }
  return 0;
}
