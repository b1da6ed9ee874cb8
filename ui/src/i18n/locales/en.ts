// English: part of the main script, and the fallback for every key another
// table lacks. Every other table holds exactly these keys (Japanese and
// Chinese without the "_one" forms) with the same placeholders.

export const tagline = "Find the duplicates and the bad shots. Keep the best of each.";

export const home = {
  choose: "Choose one or more folders to scan",
  drop: "or drag and drop folders here",
  dropActive: "Drop to start scanning",
  privacy: "No account. Your photos never leave this computer.",
};

export const scan = {
  preparing: "Indexing files…",
  hashing: "Looking for duplicates…",
  sharpness: "Scoring sharpness and similarity…",
  reviewing: "Checking each duplicate group…",
  assembling: "Putting the results together…",
  cancel: "Stop",
  again: "Scan {{name}} again",
  againMany_one: "Scan {{count}} folder again",
  againMany_other: "Scan {{count}} folders again",
  offlineAsk: "{{count}} photos ({{size}}) were skipped because they are not stored on this computer.",
  offlineAsk_one: "{{count}} photo ({{size}}) was skipped because it is not stored on this computer.",
  download: "Download and scan again",
  downloading: "Downloading… {{done}} / {{total}}",
  stalled: "The download has stopped. Try again in a moment.",
};

export const tabs = {
  duplicates: "Duplicates",
  addFolders: "Folders",
  badshot: "Bad Shot",
};

export const addFolders = {
  intro: "The folders in this scan. Add or remove one and Vallix scans again, reusing what it has already analysed.",
  action: "Add folders",
  remove: "Remove",
};

export const results = {
  summary_one: "{{count}} duplicate group · {{size}} reclaimable",
  summary_other: "{{count}} duplicate groups · {{size}} reclaimable",
  noneTitle: "No duplicates.",
  noneBody_one: "Vallix checked {{count}} photo in this folder: nothing matches at this threshold.",
  noneBody_other: "Vallix checked {{count}} photos in this folder: nothing matches at this threshold.",
};

export const dup = {
  threshold: "Similarity threshold",
};

export const group = {
  title: "Group {{n}} of {{total}}",
  exact: "exact duplicates",
  pair: "raw + JPEG of one shot",
  similar: "similar · ~{{p}}%",
  content: "same photo, cropped or retouched · ~{{p}} %",
  kept: "Kept",
  hint: "Suggestion: the best original: raw, then resolution, then sharpness. Click another photo to keep it instead.",
  keptWhy: "Kept because {{why}}. Click another photo to keep it instead.",
  why: {
    raw: "it is the raw file",
    pixels: "it has more pixels",
    original: "the larger copy is only an enlargement of it",
    copy: "the other one is a copy of it",
    sharp: "it is the sharpest",
    recent: "it is the most recent",
    library: "it is already in your Pictures folder",
  },
  trash_one: "Move {{count}} photo to trash",
  trash_other: "Move {{count}} photos to trash",
  inLibrary: "In a photo library",
};

export const blur = {
  selectAll: "Select all",
  clear: "Clear selection",
  trash_one: "Move {{count}} photo to trash",
  trash_other: "Move {{count}} photos to trash",
};

export const confirm = {
  title_one: "Move this photo to the trash?",
  title_other: "Move these {{count}} photos to the trash?",
  body_one: "Review it below. {{size}} will be freed once you empty the trash.",
  body_other: "Review them below. {{size}} will be freed once you empty the trash.",
  excludeHint: "Click any photo to keep it out of this batch.",
  restoreHint_one: "{{count}} photo pulled out of this batch. Click it again to put it back.",
  restoreHint_other: "{{count}} photos pulled out of this batch. Click them again to put them back.",
  cancel: "Cancel",
  confirm_one: "Move {{count}} photo",
  confirm_other: "Move {{count}} photos",
  photosNote_one: "{{count}} of these photos belongs to a photo library and stays where it is.",
  photosNote_other: "{{count}} of these photos belong to a photo library and stay where they are.",
};

export const toast = {
  moved_one: "{{count}} photo moved to trash",
  moved_other: "{{count}} photos moved to trash",
  undo: "Undo",
  undoInPhotos: "Photos from a photo library are put back from that library’s own trash.",
};

export const actions = {
  back: "Back",
  close: "Close",
};

export const error = {
  scan: "Something went wrong while scanning this folder.",
  trash: "Some photos could not be moved.",
  library:
    "That folder is a managed photo library. Vallix cannot work inside it without risking your albums and edits. Export the originals to a normal folder first, then scan that.",
  share: "Those photos could not be opened with that application.",
};

export const language = "Language";

export const trash = {
  link: "Trash",
  summary_one: "{{count}} photo in the trash · {{size}}",
  summary_other: "{{count}} photos in the trash · {{size}}",
  empty: "The trash is empty.",
  emptyBody2: "Photos you move here stay recoverable until you empty it.",
  batchCount_one: "{{count}} photo",
  batchCount_other: "{{count}} photos",
  restore: "Put back",
  back: "Back to results",
  emptyAction: "Empty the trash",
  emptyTitle: "Delete for good?",
  emptyBody_one: "{{count}} photo ({{size}}) will be deleted permanently. This cannot be undone.",
  emptyBody_other: "{{count}} photos ({{size}}) will be deleted permanently. This cannot be undone.",
  emptyConfirm: "Delete permanently",
};

export const viewer = {
  open: "View larger",
  close: "Close",
  previous: "Previous",
  next: "Next",
  keep: "Keep this one",
  sharpness: "sharpness",
  zoomIn: "Zoom in",
  zoomOut: "Zoom out",
  fit: "Fit to window",
  zoomHint: "scroll or double-click to zoom, drag to pan",
  actual: "Actual pixels",
  trash: "Move to trash (⌫)",
  developed: "Developed",
  developedHint: "Shown from the camera’s own rendition of this raw file. Saved copies start from it too.",
  crop: "Crop",
  cropDrag: "Drag to move the frame",
  cropSmall: "too small for this format",
  cropCentre: "No clear subject found: frame centred, drag to adjust",
  filters: "Filters",
  original: "Original",
  saveCopy: "Save a copy",
  saving: "Saving…",
  saved: "Saved as {{name}}",
  reveal: "Show in folder",
  saveFailed: "Could not save the copy: {{error}}",
  saveHint: "The copy goes next to the original, which stays as it is.",
  addLut: "Add LUT",
  lutTile: "LUT",
  addLutHint:
    "Import .cube files (Photoshop, DaVinci Resolve, Affinity Photo…) or an edited reference image. Vallix keeps a copy.",
  removeLut: "Remove {{name}} from Vallix (the original file stays where it is)",
  lutFailed: "{{name}}: not a usable LUT ({{error}})",
  presetTile: "Preset",
  presetTitle: "Use a Lightroom preset",
  presetStep1: "Save the reference image: every colour, once each.",
  presetSaveRef: "Save reference image…",
  presetStep2:
    "In Lightroom, import it, apply your preset, then export it as TIFF or PNG, in sRGB, with no resizing or sharpening.",
  presetStep3: "Import the exported image here: it becomes a filter.",
  presetImport: "Import exported image…",
  presetNote:
    "Only colour and tone settings carry over. Turn off vignetting, grain, clarity and local adjustments before exporting.",
  referenceFile: "Vallix reference image",
  refSaved: "Saved: {{name}}",
  clean: "Remove EXIF",
  cleanLabel: "no EXIF",
  cleanHint: "Saves a copy with no metadata (place, date, camera, serial number). The original stays as it is.",
  cropSave: "Save the crop",
  cropSaved: "Cropped copy: {{name}}",
  cleanSaved: "Copy without EXIF: {{name}}",
  cleanFailed: "Could not save the copy: {{error}}",
};

export const guide = {
  title: "How Vallix works",
  intro: "Two passes over one folder, and nothing leaves this computer.",
  scan: {
    title: "Choose a folder",
    body: "Vallix reads every photo in it and in its subfolders, measures sharpness, exposure and faces, and finds the copies and near-copies. Your files are not changed.",
  },
  review: {
    title: "Decide what stays",
    body: "Each group suggests the photo to keep and says why. Click another one to keep it instead, and look through the bad shots.",
  },
  trash: {
    title: "Nothing vanishes",
    body: "What you let go moves to Vallix’s own trash first. You can put it back at any time until you empty the trash.",
  },
  privacy: "No account. Your photos never leave this computer.",
  start: "Got it",
  open: "How it works",
};

export const stats = {
  tab: "Overview",
  photos: "Photos scanned",
  reclaim: "Could be freed",
  groups: "Duplicate groups",
  make: "What the folder is made of",
  dupes: "In duplicate groups",
  blurry: "Blurry",
  rest: "Everything else",
  formats: "By format",
  years: "By year",
  other: "Other",
  sharePick: "Choose an application",
  map: "Where these were taken",
  mapNone: "None of these photos records where it was taken.",
  mapCountries_one: "{{count}} country",
  mapPhotos_one: "{{count}} located photo",
  mapCountries_other: "{{count}} countries",
  mapPhotos_other: "{{count}} located photos",
  devices: "By device",
};

export const compare = {
  photos: "in this group",
  layout: "Panes",
  in: "Zoom in",
  out: "Zoom out",
  fit: "Fit",
  keep: "Keep this one",
  hint: "Zoom moves every pane at once. Arrows to move, Enter to keep.",
  hintPlain: "Zoom moves every pane at once. Arrows to move.",
  open: "Compare",
  reduced: "Reduced preview: the full picture could not be shown.",
  unavailable: "This picture could not be loaded.",
};

export const days = {
  tab: "Gallery",
  photos: "photos",
  selected: "{{count}} days selected",
  selected_one: "{{count}} day selected",
  clear: "Clear",
  hint: "Pick one or more days to narrow the Duplicates and Bad Shot tabs to them.",
  narrowed: "Narrowed to {{count}} days",
  narrowed_one: "Narrowed to {{count}} day",
  undated: "No date",
  select: "Select this day",
  sortLabel: "Sort by date",
  sortAsc: "Oldest first",
  sortDesc: "Newest first",
  video: "video",
  timeAsc: "Earliest first",
  timeDesc: "Latest first",
  timeSortHint: "Sort this day’s photos by the time they were taken",
  groupByColour: "Group by colour",
  groupByDay: "Group by day",
  groupHint: "Show one card per colour instead of one per day",
  includePhotos: "Include the Pictures folder for these dates",
  includingPhotos: "Checking…",
  mergingPhotos: "Merging…",
  photosUnreadable:
    "Could not read the Pictures folder. Check that it exists and that its permissions let you read it.",
  alsoInPhotos_one: "+{{count}} already in Pictures",
  alsoInPhotos_other: "+{{count}} already in Pictures",
  onlyInPhotos_one: "{{count}} photo already in Pictures",
  onlyInPhotos_other: "{{count}} photos already in Pictures",
  compareSelect: "Select to compare",
  compareHint: "Pick two or more photos (the mark in the top-left corner) to compare them side by side.",
  compareCount_one: "{{count}} photo selected",
  compareCount_other: "{{count}} photos selected",
};

export const settings = {
  title: "Settings",
  working: "Working…",
  cache: {
    title: "Cache",
    files_one: "{{count}} file",
    files_other: "{{count}} files",
    note: "Thumbnails and analysis results, rebuilt on the next scan. Photos and trash untouched.",
    clear: "Clear the cache",
    freed: "{{size}} freed.",
    failed: "Some files could not be removed.",
    closes: "Clearing closes the results on screen. The folder can be scanned again straight away.",
    scanning: "The cache can be cleared once the scan has finished.",
  },
  look: {
    title: "Appearance",
    theme: "Theme",
    themes: {
      auto: "Automatic",
      light: "Light",
      dark: "Dark",
    },
    size: "Interface size",
    sizes: {
      auto: "Automatic",
    },
    sizeNote:
      "On automatic, the interface grows with the window. Now {{size}}. {{mod}}+ and {{mod}}− to adjust, {{mod}}0 to go back to automatic.",
  },
  about: {
    title: "About",
  },
};

export const badshot = {
  tab: "Bad Shot",
  all: "All",
  blur: "Blur",
  closedEyes: "Closed eyes",
  underexposed: "Underexposed",
  overexposed: "Overexposed",
  none: "Nothing here looks like a bad shot.",
  confidence: "confidence",
  high: "High",
  medium: "Medium",
  faces_one: "{{count}} face affected",
  faces_other: "{{count}} faces affected",
};

export const project = {
  close: "Close",
  cancel: "Cancel",
  password: "Password",
  mode: {
    project: {
      name: "Findings only",
      note: "Paths, dates and verdicts. A few kilobytes.",
    },
    thumbnails: {
      name: "With previews",
      note: "Adds the small renditions, so the project can be looked at on a computer that has none of the photographs.",
    },
    originals: {
      name: "With the photographs",
      note: "Adds the files themselves. As large as what you scanned.",
    },
  },
  send: {
    link: "Send",
    hint: "Send these photos or this project elsewhere",
    title: "Send",
    body: "Two ways for something to leave Vallix.",
    editor: {
      name: "To an editor",
      note_one: "Opens the {{count}} photo you are keeping in darktable, GIMP, RawTherapee…",
      note_other: "Opens the {{count}} photos you are keeping in darktable, GIMP, RawTherapee…",
    },
    file: {
      name: "To a .vallix file",
      note: "The project: what was found, what to keep, and the photographs themselves if you want them.",
    },
  },
  export: {
    title: "Export this project",
    body: "A .vallix file holds what Vallix found: which photographs are duplicates, which are bad shots, what to keep. It opens on any computer, and nothing is ever sent anywhere.",
    estimate: "{{count}} photos · about {{size}}",
    estimate_one: "{{count}} photo · about {{size}}",
    skippedLibrary_one: "{{count}} photo inside a photo library is left out of the file.",
    skippedLibrary_other: "{{count}} photos inside a photo library are left out of the file.",
    skippedOutside_one: "{{count}} photo lies outside the scanned folders and is left out of the file.",
    skippedOutside_other: "{{count}} photos lie outside the scanned folders and are left out of the file.",
    skippedUnsafe_one: "{{count}} photo has a name that other computers cannot use and is left out of the file.",
    skippedUnsafe_other: "{{count}} photos have names that other computers cannot use and are left out of the file.",
    encrypt: "Protect with a password",
    passwordHint: "Nothing can recover it — not us, not you. Without the password the file cannot be opened at all.",
    passwordAgain: "Password again",
    mismatch: "The two passwords are not the same.",
    go: "Export…",
    working: "Writing…",
    failed: "The file could not be written.",
    doneTitle: "Exported",
    doneBody: "{{count}} photos, {{size}}.",
    doneBody_one: "{{count}} photo, {{size}}.",
    doneEncrypted: "The file is encrypted. It opens only with the password you chose.",
  },
  open: {
    fromHome: "Open a .vallix project",
    title: "Open a project",
    notAProject: "This is not a Vallix project file.",
    newer: "This project was made by a newer version of Vallix. Update Vallix to open it.",
    findingsOnly: "Findings only — the photographs are not in this file.",
    withThumbnails: "Findings and small previews.",
    withOriginals: "The photographs themselves are in this file.",
    passwordHint: "The password never leaves this computer.",
    wrongPassword: "Wrong password, or the file has been altered. There is no way to tell which.",
    failed: "This project could not be opened.",
    whereAre: "Where are the photographs?",
    whereAreHint:
      "Optional. Vallix recognises them by their contents, so files that were renamed or moved are still found.",
    whereTo: "Where should the photographs be written?",
    whereToHint: "A file already sitting there is never overwritten.",
    chooseFolder: "Choose a folder…",
    go: "Open",
    working: "Opening…",
    doneBody: "“{{name}}” — {{count}} photos.",
    doneBody_one: "“{{name}}” — {{count}} photo.",
    restored_one: "{{count}} photograph written to disk.",
    restored_other: "{{count}} photographs written to disk.",
    keptExisting_one: "{{count}} file was already there and was left untouched.",
    keptExisting_other: "{{count}} files were already there and were left untouched.",
    relocated_one: "{{count}} photograph was found under a different name.",
    relocated_other: "{{count}} photographs were found under different names.",
    missing_one: "{{count}} photograph is not on this computer. Its findings are shown; there is no file to act on.",
    missing_other:
      "{{count}} photographs are not on this computer. Their findings are shown; there are no files to act on.",
  },
};

export const colours = {
  red: "Red",
  orange: "Orange",
  yellow: "Yellow",
  green: "Green",
  turquoise: "Turquoise",
  blue: "Blue",
  violet: "Violet",
  magenta: "Magenta",
  unknown: "No dominant colour",
};

export const review = {
  title: "Did Vallix save you some time?",
  body: "Vallix is made by one person, and a short review is what helps others find it. Good or bad, an honest word is welcome.",
  go: "Leave a review",
  later: "Later",
  never: "Don't ask again",
};

export const photoFilter = {
  flash: "Flash",
  bw: "Black & white",
  sepia: "Sepia",
  warm: "Warm",
  cool: "Cool",
  film: "Film",
  vivid: "Vivid",
};

const en = {
  tagline,
  home,
  scan,
  tabs,
  addFolders,
  results,
  dup,
  group,
  blur,
  confirm,
  toast,
  actions,
  error,
  language,
  trash,
  viewer,
  guide,
  stats,
  compare,
  days,
  settings,
  badshot,
  project,
  colours,
  review,
  photoFilter,
};

export default en;
