// German.

export const tagline = "Finde die Duplikate und die missglückten Fotos. Behalte jeweils das beste.";

export const home = {
  choose: "Einen oder mehrere Ordner zum Durchsuchen wählen",
  drop: "oder Ordner hierher ziehen und ablegen",
  dropActive: "Loslassen, um die Suche zu starten",
  privacy: "Kein Konto. Deine Fotos verlassen diesen Computer nie.",
};

export const scan = {
  preparing: "Dateien werden erfasst…",
  hashing: "Duplikate werden gesucht…",
  sharpness: "Schärfe und Ähnlichkeit werden bewertet…",
  reviewing: "Jede Duplikatgruppe wird geprüft…",
  assembling: "Ergebnisse werden zusammengestellt…",
  cancel: "Stopp",
  again: "{{name}} erneut durchsuchen",
  againMany_one: "{{count}} Ordner erneut durchsuchen",
  againMany_other: "{{count}} Ordner erneut durchsuchen",
  offlineAsk: "{{count}} Fotos ({{size}}) wurden übersprungen, weil sie nicht auf diesem Computer gespeichert sind.",
  offlineAsk_one: "{{count}} Foto ({{size}}) wurde übersprungen, weil es nicht auf diesem Computer gespeichert ist.",
  download: "Herunterladen und erneut durchsuchen",
  downloading: "Wird heruntergeladen… {{done}} / {{total}}",
  stalled: "Der Download ist stehen geblieben. Versuche es gleich noch einmal.",
};

export const tabs = {
  duplicates: "Duplikate",
  addFolders: "Ordner",
  badshot: "Fehlaufnahmen",
};

export const addFolders = {
  intro:
    "Die Ordner dieser Suche. Füge einen hinzu oder entferne einen, und Vallix sucht erneut – was schon analysiert ist, wird wiederverwendet.",
  action: "Ordner hinzufügen",
  remove: "Entfernen",
};

export const results = {
  summary_one: "{{count}} Duplikatgruppe · {{size}} freizugeben",
  summary_other: "{{count}} Duplikatgruppen · {{size}} freizugeben",
  noneTitle: "Keine Duplikate.",
  noneBody_one: "Vallix hat {{count}} Foto in diesem Ordner geprüft: Bei diesem Schwellenwert passt nichts zusammen.",
  noneBody_other: "Vallix hat {{count}} Fotos in diesem Ordner geprüft: Bei diesem Schwellenwert passt nichts zusammen.",
};

export const dup = {
  threshold: "Ähnlichkeitsschwelle",
};

export const group = {
  title: "Gruppe {{n}} von {{total}}",
  exact: "exakte Duplikate",
  pair: "Raw + JPEG derselben Aufnahme",
  similar: "ähnlich · ~{{p}} %",
  content: "dasselbe Foto, zugeschnitten oder bearbeitet · ~{{p}} %",
  kept: "Behalten",
  hint: "Vorschlag: das beste Original – Raw, dann Auflösung, dann Schärfe. Klicke auf ein anderes Foto, um stattdessen dieses zu behalten.",
  keptWhy: "Behalten, weil {{why}}. Klicke auf ein anderes Foto, um stattdessen dieses zu behalten.",
  why: {
    raw: "es die Raw-Datei ist",
    pixels: "es mehr Pixel hat",
    original: "die größere Kopie nur eine Vergrößerung davon ist",
    copy: "das andere eine Kopie davon ist",
    sharp: "es das schärfste ist",
    recent: "es das neueste ist",
    library: "es schon in deinem Bilder-Ordner ist",
  },
  trash_one: "{{count}} Foto in den Papierkorb",
  trash_other: "{{count}} Fotos in den Papierkorb",
  inLibrary: "In einer Fotomediathek",
};

export const blur = {
  selectAll: "Alle auswählen",
  clear: "Auswahl aufheben",
  trash_one: "{{count}} Foto in den Papierkorb",
  trash_other: "{{count}} Fotos in den Papierkorb",
};

export const confirm = {
  title_one: "Dieses Foto in den Papierkorb verschieben?",
  title_other: "Diese {{count}} Fotos in den Papierkorb verschieben?",
  body_one: "Prüfe es unten. {{size}} werden frei, sobald du den Papierkorb leerst.",
  body_other: "Prüfe sie unten. {{size}} werden frei, sobald du den Papierkorb leerst.",
  excludeHint: "Klicke auf ein Foto, um es aus diesem Stapel herauszunehmen.",
  restoreHint_one: "{{count}} Foto aus diesem Stapel herausgenommen. Klicke erneut darauf, um es wieder hineinzulegen.",
  restoreHint_other:
    "{{count}} Fotos aus diesem Stapel herausgenommen. Klicke erneut darauf, um sie wieder hineinzulegen.",
  cancel: "Abbrechen",
  confirm_one: "{{count}} Foto verschieben",
  confirm_other: "{{count}} Fotos verschieben",
  photosNote_one: "{{count}} dieser Fotos gehört zu einer Fotomediathek und bleibt, wo es ist.",
  photosNote_other: "{{count}} dieser Fotos gehören zu einer Fotomediathek und bleiben, wo sie sind.",
};

export const toast = {
  moved_one: "{{count}} Foto in den Papierkorb verschoben",
  moved_other: "{{count}} Fotos in den Papierkorb verschoben",
  undo: "Rückgängig",
  undoInPhotos: "Fotos aus einer Fotomediathek holst du aus deren eigenem Papierkorb zurück.",
};

export const actions = {
  back: "Zurück",
  close: "Schließen",
};

export const error = {
  scan: "Beim Durchsuchen dieses Ordners ist etwas schiefgegangen.",
  trash: "Einige Fotos konnten nicht verschoben werden.",
  library:
    "Dieser Ordner ist eine verwaltete Fotomediathek. Vallix kann darin nicht arbeiten, ohne deine Alben und Bearbeitungen zu gefährden. Exportiere die Originale zuerst in einen normalen Ordner und durchsuche dann diesen.",
  share: "Diese Fotos konnten mit diesem Programm nicht geöffnet werden.",
};

export const language = "Sprache";

export const trash = {
  link: "Papierkorb",
  summary_one: "{{count}} Foto im Papierkorb · {{size}}",
  summary_other: "{{count}} Fotos im Papierkorb · {{size}}",
  empty: "Der Papierkorb ist leer.",
  emptyBody2: "Fotos, die du hierher verschiebst, bleiben wiederherstellbar, bis du ihn leerst.",
  batchCount_one: "{{count}} Foto",
  batchCount_other: "{{count}} Fotos",
  restore: "Zurücklegen",
  back: "Zurück zu den Ergebnissen",
  emptyAction: "Papierkorb leeren",
  emptyTitle: "Endgültig löschen?",
  emptyBody_one:
    "{{count}} Foto ({{size}}) wird endgültig gelöscht. Das lässt sich nicht rückgängig machen.",
  emptyBody_other:
    "{{count}} Fotos ({{size}}) werden endgültig gelöscht. Das lässt sich nicht rückgängig machen.",
  emptyConfirm: "Endgültig löschen",
};

export const viewer = {
  open: "Größer anzeigen",
  close: "Schließen",
  previous: "Vorheriges",
  next: "Nächstes",
  keep: "Dieses behalten",
  sharpness: "Schärfe",
  zoomIn: "Vergrößern",
  zoomOut: "Verkleinern",
  fit: "An Fenster anpassen",
  zoomHint: "Scrollen oder Doppelklick zum Zoomen, Ziehen zum Verschieben",
  actual: "Originalpixel",
  trash: "In den Papierkorb (⌫)",
  developed: "Entwickelt",
  developedHint:
    "Angezeigt aus der kameraeigenen Wiedergabe dieser Raw-Datei. Gespeicherte Kopien gehen ebenfalls davon aus.",
  crop: "Zuschneiden",
  cropDrag: "Ziehen, um den Rahmen zu verschieben",
  cropSmall: "zu klein für dieses Format",
  cropCentre: "Kein klares Motiv gefunden: Rahmen zentriert, zum Anpassen ziehen",
  filters: "Filter",
  original: "Original",
  saveCopy: "Kopie speichern",
  saving: "Wird gespeichert…",
  saved: "Gespeichert als {{name}}",
  reveal: "Im Ordner zeigen",
  saveFailed: "Die Kopie konnte nicht gespeichert werden: {{error}}",
  saveHint: "Die Kopie landet neben dem Original, das unverändert bleibt.",
  addLut: "LUT hinzufügen",
  lutTile: "LUT",
  addLutHint:
    "Importiere .cube-Dateien (Photoshop, DaVinci Resolve, Affinity Photo…) oder ein bearbeitetes Referenzbild. Vallix behält eine Kopie.",
  removeLut: "{{name}} aus Vallix entfernen (die Originaldatei bleibt, wo sie ist)",
  lutFailed: "{{name}}: keine brauchbare LUT ({{error}})",
  presetTile: "Vorgabe",
  presetTitle: "Eine Lightroom-Vorgabe verwenden",
  presetStep1: "Speichere das Referenzbild: jede Farbe genau einmal.",
  presetSaveRef: "Referenzbild speichern…",
  presetStep2:
    "Importiere es in Lightroom, wende deine Vorgabe an und exportiere es dann als TIFF oder PNG, in sRGB, ohne Größenänderung oder Schärfung.",
  presetStep3: "Importiere das exportierte Bild hier: Es wird zu einem Filter.",
  presetImport: "Exportiertes Bild importieren…",
  presetNote:
    "Nur Farb- und Toneinstellungen werden übernommen. Schalte Vignettierung, Körnung, Klarheit und lokale Korrekturen vor dem Export aus.",
  referenceFile: "Vallix-Referenzbild",
  refSaved: "Gespeichert: {{name}}",
  clean: "EXIF entfernen",
  cleanLabel: "ohne EXIF",
  cleanHint:
    "Speichert eine Kopie ohne Metadaten (Ort, Datum, Kamera, Seriennummer). Das Original bleibt unverändert.",
  cropSave: "Zuschnitt speichern",
  cropSaved: "Zugeschnittene Kopie: {{name}}",
  cleanSaved: "Kopie ohne EXIF: {{name}}",
  cleanFailed: "Die Kopie konnte nicht gespeichert werden: {{error}}",
};

export const guide = {
  title: "So funktioniert Vallix",
  intro: "Zwei Durchgänge über einen Ordner, und nichts verlässt diesen Computer.",
  scan: {
    title: "Wähle einen Ordner",
    body: "Vallix liest jedes Foto darin und in seinen Unterordnern, misst Schärfe, Belichtung und Gesichter und findet Kopien und Beinahe-Kopien. Deine Dateien werden nicht verändert.",
  },
  review: {
    title: "Entscheide, was bleibt",
    body: "Jede Gruppe schlägt das Foto vor, das du behalten solltest, und sagt, warum. Klicke auf ein anderes, um stattdessen dieses zu behalten, und sieh dir die Fehlaufnahmen an.",
  },
  trash: {
    title: "Nichts verschwindet",
    body: "Was du aussortierst, landet zuerst im Papierkorb von Vallix. Du kannst es jederzeit zurücklegen, bis du den Papierkorb leerst.",
  },
  privacy: "Kein Konto. Deine Fotos verlassen diesen Computer nie.",
  start: "Verstanden",
  open: "So funktioniert es",
};

export const stats = {
  tab: "Übersicht",
  photos: "Durchsuchte Fotos",
  reclaim: "Freizugeben",
  groups: "Duplikatgruppen",
  make: "Woraus der Ordner besteht",
  dupes: "In Duplikatgruppen",
  blurry: "Unscharf",
  rest: "Alles andere",
  formats: "Nach Format",
  years: "Nach Jahr",
  other: "Sonstige",
  sharePick: "Programm wählen",
  map: "Wo sie aufgenommen wurden",
  mapNone: "Keines dieser Fotos verzeichnet, wo es aufgenommen wurde.",
  mapCountries_one: "{{count}} Land",
  mapPhotos_one: "{{count}} verortetes Foto",
  mapCountries_other: "{{count}} Länder",
  mapPhotos_other: "{{count}} verortete Fotos",
  devices: "Nach Gerät",
};

export const compare = {
  photos: "in dieser Gruppe",
  layout: "Bereiche",
  in: "Vergrößern",
  out: "Verkleinern",
  fit: "Einpassen",
  keep: "Dieses behalten",
  hint: "Der Zoom bewegt alle Bereiche zugleich. Pfeiltasten zum Wechseln, Eingabe zum Behalten.",
  hintPlain: "Der Zoom bewegt alle Bereiche zugleich. Pfeiltasten zum Wechseln.",
  open: "Vergleichen",
  reduced: "Verkleinerte Vorschau: Das volle Bild konnte nicht angezeigt werden.",
  unavailable: "Dieses Bild konnte nicht geladen werden.",
};

export const days = {
  tab: "Galerie",
  photos: "Fotos",
  selected: "{{count}} Tage ausgewählt",
  selected_one: "{{count}} Tag ausgewählt",
  clear: "Aufheben",
  hint: "Wähle einen oder mehrere Tage, um die Tabs Duplikate und Fehlaufnahmen darauf einzugrenzen.",
  narrowed: "Eingegrenzt auf {{count}} Tage",
  narrowed_one: "Eingegrenzt auf {{count}} Tag",
  undated: "Ohne Datum",
  select: "Diesen Tag auswählen",
  sortLabel: "Nach Datum sortieren",
  sortAsc: "Älteste zuerst",
  sortDesc: "Neueste zuerst",
  video: "Video",
  timeAsc: "Früheste zuerst",
  timeDesc: "Späteste zuerst",
  timeSortHint: "Die Fotos dieses Tages nach Aufnahmezeit sortieren",
  groupByColour: "Nach Farbe gruppieren",
  groupByDay: "Nach Tag gruppieren",
  groupHint: "Eine Karte pro Farbe statt einer pro Tag zeigen",
  includePhotos: "Bilder-Ordner für diese Tage einbeziehen",
  includingPhotos: "Wird geprüft…",
  mergingPhotos: "Wird zusammengeführt…",
  photosUnreadable:
    "Der Bilder-Ordner konnte nicht gelesen werden. Prüfe, ob es ihn gibt und ob seine Berechtigungen dir das Lesen erlauben.",
  alsoInPhotos_one: "+{{count}} schon in Bilder",
  alsoInPhotos_other: "+{{count}} schon in Bilder",
  onlyInPhotos_one: "{{count}} Foto schon in Bilder",
  onlyInPhotos_other: "{{count}} Fotos schon in Bilder",
  compareSelect: "Zum Vergleichen auswählen",
  compareHint:
    "Wähle zwei oder mehr Fotos (die Markierung oben links), um sie nebeneinander zu vergleichen.",
  compareCount_one: "{{count}} Foto ausgewählt",
  compareCount_other: "{{count}} Fotos ausgewählt",
};

export const settings = {
  title: "Einstellungen",
  working: "In Arbeit…",
  cache: {
    title: "Cache",
    files_one: "{{count}} Datei",
    files_other: "{{count}} Dateien",
    note: "Vorschaubilder und Analyseergebnisse, beim nächsten Durchsuchen neu erstellt. Fotos und Papierkorb bleiben unberührt.",
    clear: "Cache leeren",
    freed: "{{size}} freigegeben.",
    failed: "Einige Dateien konnten nicht entfernt werden.",
    closes: "Das Leeren schließt die angezeigten Ergebnisse. Der Ordner kann sofort wieder durchsucht werden.",
    scanning: "Der Cache kann geleert werden, sobald die Suche abgeschlossen ist.",
  },
  look: {
    title: "Darstellung",
    theme: "Design",
    themes: {
      auto: "Automatisch",
      light: "Hell",
      dark: "Dunkel",
    },
    size: "Größe der Oberfläche",
    sizes: {
      auto: "Automatisch",
    },
    sizeNote:
      "Auf Automatisch wächst die Oberfläche mit dem Fenster. Derzeit {{size}}. {{mod}}+ und {{mod}}− zum Anpassen, {{mod}}0 zurück zu Automatisch.",
  },
  about: {
    title: "Info",
  },
};

export const badshot = {
  tab: "Fehlaufnahmen",
  all: "Alle",
  blur: "Unschärfe",
  closedEyes: "Geschlossene Augen",
  underexposed: "Unterbelichtet",
  overexposed: "Überbelichtet",
  none: "Hier sieht nichts nach einer Fehlaufnahme aus.",
  confidence: "Sicherheit",
  high: "Hohe",
  medium: "Mittlere",
  faces_one: "{{count}} Gesicht betroffen",
  faces_other: "{{count}} Gesichter betroffen",
};

export const project = {
  close: "Schließen",
  cancel: "Abbrechen",
  password: "Passwort",
  mode: {
    project: {
      name: "Nur Befunde",
      note: "Pfade, Daten und Urteile. Wenige Kilobyte.",
    },
    thumbnails: {
      name: "Mit Vorschauen",
      note: "Fügt die kleinen Vorschaubilder hinzu, damit sich das Projekt auch auf einem Computer ansehen lässt, der keines der Fotos hat.",
    },
    originals: {
      name: "Mit den Fotos",
      note: "Fügt die Dateien selbst hinzu. So groß wie das, was du durchsucht hast.",
    },
  },
  send: {
    link: "Senden",
    hint: "Diese Fotos oder dieses Projekt woandershin senden",
    title: "Senden",
    body: "Zwei Wege, auf denen etwas Vallix verlassen kann.",
    editor: {
      name: "An ein Bildprogramm",
      note_one: "Öffnet das {{count}} Foto, das du behältst, in darktable, GIMP, RawTherapee…",
      note_other: "Öffnet die {{count}} Fotos, die du behältst, in darktable, GIMP, RawTherapee…",
    },
    file: {
      name: "In eine .vallix-Datei",
      note: "Das Projekt: was gefunden wurde, was behalten wird, und auf Wunsch die Fotos selbst.",
    },
  },
  export: {
    title: "Dieses Projekt exportieren",
    body: "Eine .vallix-Datei enthält, was Vallix gefunden hat: welche Fotos Duplikate sind, welche Fehlaufnahmen, was behalten wird. Sie lässt sich auf jedem Computer öffnen, und nichts wird jemals irgendwohin gesendet.",
    estimate: "{{count}} Fotos · etwa {{size}}",
    estimate_one: "{{count}} Foto · etwa {{size}}",
    skippedLibrary_one: "{{count}} Foto aus einer Fotomediathek bleibt außen vor.",
    skippedLibrary_other: "{{count}} Fotos aus einer Fotomediathek bleiben außen vor.",
    skippedOutside_one: "{{count}} Foto liegt außerhalb der durchsuchten Ordner und bleibt außen vor.",
    skippedOutside_other: "{{count}} Fotos liegen außerhalb der durchsuchten Ordner und bleiben außen vor.",
    skippedUnsafe_one: "{{count}} Foto hat einen Namen, den andere Computer nicht verwenden können, und bleibt außen vor.",
    skippedUnsafe_other: "{{count}} Fotos haben Namen, die andere Computer nicht verwenden können, und bleiben außen vor.",
    encrypt: "Mit einem Passwort schützen",
    passwordHint:
      "Nichts kann es wiederherstellen – weder wir noch du. Ohne das Passwort lässt sich die Datei überhaupt nicht öffnen.",
    passwordAgain: "Passwort wiederholen",
    mismatch: "Die beiden Passwörter stimmen nicht überein.",
    go: "Exportieren…",
    working: "Wird geschrieben…",
    failed: "Die Datei konnte nicht geschrieben werden.",
    doneTitle: "Exportiert",
    doneBody: "{{count}} Fotos, {{size}}.",
    doneBody_one: "{{count}} Foto, {{size}}.",
    doneEncrypted: "Die Datei ist verschlüsselt. Sie lässt sich nur mit dem gewählten Passwort öffnen.",
  },
  open: {
    fromHome: "Ein .vallix-Projekt öffnen",
    title: "Ein Projekt öffnen",
    notAProject: "Das ist keine Vallix-Projektdatei.",
    newer: "Dieses Projekt stammt aus einer neueren Version von Vallix. Aktualisieren Sie Vallix, um es zu öffnen.",
    findingsOnly: "Nur Befunde – die Fotos sind nicht in dieser Datei.",
    withThumbnails: "Befunde und kleine Vorschauen.",
    withOriginals: "Die Fotos selbst sind in dieser Datei.",
    passwordHint: "Das Passwort verlässt diesen Computer nie.",
    wrongPassword:
      "Falsches Passwort, oder die Datei wurde verändert. Es lässt sich nicht feststellen, was von beidem.",
    failed: "Dieses Projekt konnte nicht geöffnet werden.",
    whereAre: "Wo sind die Fotos?",
    whereAreHint:
      "Optional. Vallix erkennt sie an ihrem Inhalt, daher werden auch umbenannte oder verschobene Dateien gefunden.",
    whereTo: "Wohin sollen die Fotos geschrieben werden?",
    whereToHint: "Eine Datei, die dort schon liegt, wird nie überschrieben.",
    chooseFolder: "Ordner wählen…",
    go: "Öffnen",
    working: "Wird geöffnet…",
    doneBody: "„{{name}}“ – {{count}} Fotos.",
    doneBody_one: "„{{name}}“ – {{count}} Foto.",
    restored_one: "{{count}} Foto auf die Festplatte geschrieben.",
    restored_other: "{{count}} Fotos auf die Festplatte geschrieben.",
    keptExisting_one: "{{count}} Datei war schon vorhanden und blieb unberührt.",
    keptExisting_other: "{{count}} Dateien waren schon vorhanden und blieben unberührt.",
    relocated_one: "{{count}} Foto wurde unter einem anderen Namen gefunden.",
    relocated_other: "{{count}} Fotos wurden unter anderen Namen gefunden.",
    missing_one:
      "{{count}} Foto ist nicht auf diesem Computer. Seine Befunde werden gezeigt; es gibt keine Datei, mit der sich etwas tun lässt.",
    missing_other:
      "{{count}} Fotos sind nicht auf diesem Computer. Ihre Befunde werden gezeigt; es gibt keine Dateien, mit denen sich etwas tun lässt.",
  },
};

export const colours = {
  red: "Rot",
  orange: "Orange",
  yellow: "Gelb",
  green: "Grün",
  turquoise: "Türkis",
  blue: "Blau",
  violet: "Violett",
  magenta: "Magenta",
  unknown: "Keine vorherrschende Farbe",
};

export const review = {
  title: "Hat dir Vallix etwas Zeit gespart?",
  body: "Vallix wird von einer einzigen Person gemacht, und eine kurze Bewertung hilft anderen, es zu finden. Ob gut oder schlecht – ein ehrliches Wort ist willkommen.",
  go: "Bewertung schreiben",
  later: "Später",
  never: "Nicht mehr fragen",
};

export const photoFilter = {
  flash: "Blitz",
  bw: "Schwarzweiß",
  sepia: "Sepia",
  warm: "Warm",
  cool: "Kühl",
  film: "Film",
  vivid: "Lebendig",
};

const de = {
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

export default de;
