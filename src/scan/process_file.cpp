#include "scan/process_file.h"

#include <exception>

#include "core/path_text.h"
#include "core/preview_files.h"
#include "scan/analyse_file.h"
#include "scan/photo_read.h"

namespace vallix {

Record process_file(const std::string& path, const FaceModels* models, const std::optional<std::string>& previews,
                    std::optional<std::string> sha, const FileFacts* facts) {
  FileFacts own_facts;
  if (!facts) {
    own_facts = file_facts(path);
    facts = &own_facts;
  }
  PhotoRead read = read_photo(path);
  // Whatever a file holds, its failure stays its own: a decode that runs out
  // of memory, or any other fault while it is analysed, leaves the photo
  // with its probe data alone, as a file that does not decode gets.
  AnalysisResult analysis;
  try {
    analysis = analyse_photo(read, models);
  } catch (const std::exception&) {
    analysis = AnalysisResult{};
  }

  std::string preview = lossy_path_text(path);
  if (previews && analysis.grid_jpeg)
    preview = lossy_path_text(store_rendered_file(*previews, path, "grid", *analysis.grid_jpeg));
  std::optional<std::string> thumb;
  if (previews && analysis.thumb_jpeg)
    thumb = lossy_path_text(store_rendered_file(*previews, path, "thumb", *analysis.thumb_jpeg));
  // The encoded bytes are not needed beyond this point; let them go before
  // the probe.
  analysis.grid_jpeg.reset();
  analysis.thumb_jpeg.reset();

  Record record;
  record.photo = probe_photo(read, *facts, analysis, preview);
  record.photo.thumb = std::move(thumb);
  record.sha = std::move(sha);
  record.phash = analysis.phash;
  record.turned = analysis.turned;
  return record;
}

}  // namespace vallix
