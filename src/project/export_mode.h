// What an exported project file carries besides the findings.
#pragma once

namespace vallix {

enum class ExportMode {
  project,     // findings only
  thumbnails,  // findings and thumbnails
  originals,   // findings, thumbnails and the photographs themselves
};

}  // namespace vallix
