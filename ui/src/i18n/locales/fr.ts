// French. The "one" form also serves a count of 0 in French, so every "_one"
// text carries the count rather than writing the number out.

export const tagline = "Trouvez les doublons et les photos ratées. Gardez la meilleure de chaque.";

export const home = {
  choose: "Choisir un ou plusieurs dossiers à analyser",
  drop: "ou glissez-déposez des dossiers ici",
  dropActive: "Déposez pour lancer l’analyse",
  privacy: "Aucun compte. Vos photos ne quittent jamais cet ordinateur.",
};

export const scan = {
  preparing: "Indexation des fichiers…",
  hashing: "Recherche des doublons…",
  sharpness: "Évaluation de la netteté et des ressemblances…",
  reviewing: "Vérification de chaque groupe de doublons…",
  assembling: "Assemblage des résultats…",
  cancel: "Arrêter",
  again: "Analyser à nouveau {{name}}",
  againMany_one: "Analyser à nouveau {{count}} dossier",
  againMany_other: "Analyser à nouveau {{count}} dossiers",
  offlineAsk: "{{count}} photos ({{size}}) ont été ignorées, car elles ne sont pas stockées sur cet ordinateur.",
  offlineAsk_one: "{{count}} photo ({{size}}) a été ignorée, car elle n’est pas stockée sur cet ordinateur.",
  download: "Télécharger et analyser à nouveau",
  downloading: "Téléchargement… {{done}} / {{total}}",
  stalled: "Le téléchargement s’est arrêté. Réessayez dans un instant.",
};

export const tabs = {
  duplicates: "Doublons",
  addFolders: "Dossiers",
  badshot: "Photos ratées",
};

export const addFolders = {
  intro:
    "Les dossiers de cette analyse. Ajoutez-en ou retirez-en un, et Vallix analyse à nouveau en réutilisant ce qu’il a déjà examiné.",
  action: "Ajouter des dossiers",
  remove: "Retirer",
};

export const results = {
  summary_one: "{{count}} groupe de doublons · {{size}} récupérables",
  summary_other: "{{count}} groupes de doublons · {{size}} récupérables",
  noneTitle: "Aucun doublon.",
  noneBody_one: "Vallix a vérifié {{count}} photo dans ce dossier : rien ne correspond à ce seuil.",
  noneBody_other: "Vallix a vérifié {{count}} photos dans ce dossier : rien ne correspond à ce seuil.",
};

export const dup = {
  threshold: "Seuil de similarité",
};

export const group = {
  title: "Groupe {{n}} sur {{total}}",
  exact: "doublons exacts",
  pair: "raw + JPEG d’une même prise",
  similar: "similaires · ~{{p}} %",
  content: "même photo, recadrée ou retouchée · ~{{p}} %",
  kept: "Gardée",
  hint: "Suggestion : le meilleur original — le raw, puis la définition, puis la netteté. Cliquez sur une autre photo pour la garder à la place.",
  keptWhy: "Gardée : {{why}}. Cliquez sur une autre photo pour la garder à la place.",
  why: {
    raw: "c’est le fichier raw",
    pixels: "elle a plus de pixels",
    original: "la copie plus grande n’en est qu’un agrandissement",
    copy: "l’autre en est une copie",
    sharp: "c’est la plus nette",
    recent: "c’est la plus récente",
    library: "elle est déjà dans votre dossier Images",
  },
  trash_one: "Mettre {{count}} photo à la corbeille",
  trash_other: "Mettre {{count}} photos à la corbeille",
  inLibrary: "Dans une photothèque",
};

export const blur = {
  selectAll: "Tout sélectionner",
  clear: "Effacer la sélection",
  trash_one: "Mettre {{count}} photo à la corbeille",
  trash_other: "Mettre {{count}} photos à la corbeille",
};

export const confirm = {
  title_one: "Mettre cette photo à la corbeille ?",
  title_other: "Mettre ces {{count}} photos à la corbeille ?",
  body_one: "Vérifiez-la ci-dessous. {{size}} seront libérés une fois la corbeille vidée.",
  body_other: "Vérifiez-les ci-dessous. {{size}} seront libérés une fois la corbeille vidée.",
  excludeHint: "Cliquez sur une photo pour la retirer de ce lot.",
  restoreHint_one: "{{count}} photo retirée de ce lot. Cliquez à nouveau dessus pour l’y remettre.",
  restoreHint_other: "{{count}} photos retirées de ce lot. Cliquez à nouveau dessus pour les y remettre.",
  cancel: "Annuler",
  confirm_one: "Déplacer {{count}} photo",
  confirm_other: "Déplacer {{count}} photos",
  photosNote_one: "{{count}} de ces photos fait partie d’une photothèque et reste à sa place.",
  photosNote_other: "{{count}} de ces photos font partie d’une photothèque et restent à leur place.",
};

export const toast = {
  moved_one: "{{count}} photo mise à la corbeille",
  moved_other: "{{count}} photos mises à la corbeille",
  undo: "Annuler",
  undoInPhotos: "Les photos d’une photothèque se récupèrent depuis la corbeille de cette photothèque.",
};

export const actions = {
  back: "Retour",
  close: "Fermer",
};

export const error = {
  scan: "Un problème est survenu pendant l’analyse de ce dossier.",
  trash: "Certaines photos n’ont pas pu être déplacées.",
  library:
    "Ce dossier est une photothèque gérée. Vallix ne peut pas y travailler sans risquer vos albums et vos retouches. Exportez d’abord les originaux dans un dossier ordinaire, puis analysez celui-ci.",
  share: "Ces photos n’ont pas pu être ouvertes avec cette application.",
};

export const language = "Langue";

export const trash = {
  link: "Corbeille",
  summary_one: "{{count}} photo dans la corbeille · {{size}}",
  summary_other: "{{count}} photos dans la corbeille · {{size}}",
  empty: "La corbeille est vide.",
  emptyBody2: "Les photos déplacées ici restent récupérables jusqu’à ce que vous la vidiez.",
  batchCount_one: "{{count}} photo",
  batchCount_other: "{{count}} photos",
  restore: "Remettre en place",
  back: "Retour aux résultats",
  emptyAction: "Vider la corbeille",
  emptyTitle: "Supprimer définitivement ?",
  emptyBody_one: "{{count}} photo ({{size}}) sera supprimée définitivement. Cette action est irréversible.",
  emptyBody_other: "{{count}} photos ({{size}}) seront supprimées définitivement. Cette action est irréversible.",
  emptyConfirm: "Supprimer définitivement",
};

export const viewer = {
  open: "Agrandir",
  close: "Fermer",
  previous: "Précédente",
  next: "Suivante",
  keep: "Garder celle-ci",
  sharpness: "netteté",
  zoomIn: "Zoom avant",
  zoomOut: "Zoom arrière",
  fit: "Ajuster à la fenêtre",
  zoomHint: "molette ou double-clic pour zoomer, glisser pour se déplacer",
  actual: "Taille réelle",
  trash: "Mettre à la corbeille (⌫)",
  developed: "Développée",
  developedHint:
    "Affichée à partir du rendu de l’appareil pour ce fichier raw. Les copies enregistrées en partent aussi.",
  crop: "Recadrer",
  cropDrag: "Glissez pour déplacer le cadre",
  cropSmall: "trop petit pour ce format",
  cropCentre: "Aucun sujet net trouvé : cadre centré, glissez pour l’ajuster",
  filters: "Filtres",
  original: "Original",
  saveCopy: "Enregistrer une copie",
  saving: "Enregistrement…",
  saved: "Enregistrée sous {{name}}",
  reveal: "Afficher dans le dossier",
  saveFailed: "Impossible d’enregistrer la copie : {{error}}",
  saveHint: "La copie est placée à côté de l’original, qui reste tel quel.",
  addLut: "Ajouter une LUT",
  lutTile: "LUT",
  addLutHint:
    "Importez des fichiers .cube (Photoshop, DaVinci Resolve, Affinity Photo…) ou une image de référence retouchée. Vallix en garde une copie.",
  removeLut: "Retirer {{name}} de Vallix (le fichier d’origine reste où il est)",
  lutFailed: "{{name}} : LUT inutilisable ({{error}})",
  presetTile: "Préréglage",
  presetTitle: "Utiliser un paramètre prédéfini Lightroom",
  presetStep1: "Enregistrez l’image de référence : chaque couleur, une seule fois.",
  presetSaveRef: "Enregistrer l’image de référence…",
  presetStep2:
    "Dans Lightroom, importez-la, appliquez votre paramètre prédéfini, puis exportez-la en TIFF ou en PNG, en sRGB, sans redimensionnement ni accentuation.",
  presetStep3: "Importez ici l’image exportée : elle devient un filtre.",
  presetImport: "Importer l’image exportée…",
  presetNote:
    "Seuls les réglages de couleur et de tonalité sont repris. Désactivez le vignetage, le grain, la clarté et les retouches locales avant l’export.",
  referenceFile: "Image de référence Vallix",
  refSaved: "Enregistrée : {{name}}",
  clean: "Supprimer l’EXIF",
  cleanLabel: "sans EXIF",
  cleanHint:
    "Enregistre une copie sans métadonnées (lieu, date, appareil, numéro de série). L’original reste tel quel.",
  cropSave: "Enregistrer le recadrage",
  cropSaved: "Copie recadrée : {{name}}",
  cleanSaved: "Copie sans EXIF : {{name}}",
  cleanFailed: "Impossible d’enregistrer la copie : {{error}}",
};

export const guide = {
  title: "Comment fonctionne Vallix",
  intro: "Deux passages sur un dossier, et rien ne quitte cet ordinateur.",
  scan: {
    title: "Choisissez un dossier",
    body: "Vallix lit chaque photo du dossier et de ses sous-dossiers, mesure la netteté, l’exposition et les visages, et trouve les copies et les quasi-copies. Vos fichiers ne sont pas modifiés.",
  },
  review: {
    title: "Décidez de ce qui reste",
    body: "Chaque groupe propose la photo à garder et dit pourquoi. Cliquez sur une autre pour la garder à la place, et passez en revue les photos ratées.",
  },
  trash: {
    title: "Rien ne disparaît",
    body: "Ce que vous écartez passe d’abord par la corbeille de Vallix. Vous pouvez le remettre en place à tout moment, tant que la corbeille n’est pas vidée.",
  },
  privacy: "Aucun compte. Vos photos ne quittent jamais cet ordinateur.",
  start: "Compris",
  open: "Comment ça marche",
};

export const stats = {
  tab: "Vue d’ensemble",
  photos: "Photos analysées",
  reclaim: "Espace libérable",
  groups: "Groupes de doublons",
  make: "De quoi se compose le dossier",
  dupes: "Dans des groupes de doublons",
  blurry: "Floues",
  rest: "Tout le reste",
  formats: "Par format",
  years: "Par année",
  other: "Autres",
  sharePick: "Choisir une application",
  map: "Où elles ont été prises",
  mapNone: "Aucune de ces photos n’indique où elle a été prise.",
  mapCountries_one: "{{count}} pays",
  mapPhotos_one: "{{count}} photo localisée",
  mapCountries_other: "{{count}} pays",
  mapPhotos_other: "{{count}} photos localisées",
  devices: "Par appareil",
};

export const compare = {
  photos: "dans ce groupe",
  layout: "Volets",
  in: "Zoom avant",
  out: "Zoom arrière",
  fit: "Ajuster",
  keep: "Garder celle-ci",
  hint: "Le zoom agit sur tous les volets à la fois. Flèches pour se déplacer, Entrée pour garder.",
  hintPlain: "Le zoom agit sur tous les volets à la fois. Flèches pour se déplacer.",
  open: "Comparer",
  reduced: "Aperçu réduit : l’image complète n’a pas pu être affichée.",
  unavailable: "Cette image n’a pas pu être chargée.",
};

export const days = {
  tab: "Galerie",
  photos: "photos",
  selected: "{{count}} jours sélectionnés",
  selected_one: "{{count}} jour sélectionné",
  clear: "Effacer",
  hint: "Choisissez un ou plusieurs jours pour y limiter les onglets Doublons et Photos ratées.",
  narrowed: "Limité à {{count}} jours",
  narrowed_one: "Limité à {{count}} jour",
  undated: "Sans date",
  select: "Sélectionner ce jour",
  sortLabel: "Trier par date",
  sortAsc: "Plus anciens d’abord",
  sortDesc: "Plus récents d’abord",
  video: "vidéo",
  timeAsc: "Plus tôt d’abord",
  timeDesc: "Plus tard d’abord",
  timeSortHint: "Trier les photos de ce jour par heure de prise de vue",
  groupByColour: "Grouper par couleur",
  groupByDay: "Grouper par jour",
  groupHint: "Afficher une carte par couleur au lieu d’une par jour",
  includePhotos: "Inclure le dossier Images pour ces dates",
  includingPhotos: "Vérification…",
  mergingPhotos: "Fusion…",
  photosUnreadable:
    "Impossible de lire le dossier Images. Vérifiez qu’il existe et que ses permissions vous permettent de le lire.",
  alsoInPhotos_one: "+{{count}} déjà dans Images",
  alsoInPhotos_other: "+{{count}} déjà dans Images",
  onlyInPhotos_one: "{{count}} photo déjà dans Images",
  onlyInPhotos_other: "{{count}} photos déjà dans Images",
  compareSelect: "Sélectionner pour comparer",
  compareHint:
    "Choisissez deux photos ou plus (la marque dans le coin supérieur gauche) pour les comparer côte à côte.",
  compareCount_one: "{{count}} photo sélectionnée",
  compareCount_other: "{{count}} photos sélectionnées",
};

export const settings = {
  title: "Réglages",
  working: "En cours…",
  cache: {
    title: "Cache",
    files_one: "{{count}} fichier",
    files_other: "{{count}} fichiers",
    note: "Miniatures et résultats d’analyse, recréés à la prochaine analyse. Photos et corbeille intactes.",
    clear: "Vider le cache",
    freed: "{{size}} libérés.",
    failed: "Certains fichiers n’ont pas pu être supprimés.",
    closes: "Vider le cache ferme les résultats affichés. Le dossier peut être analysé à nouveau tout de suite.",
    scanning: "Le cache pourra être vidé une fois l’analyse terminée.",
  },
  look: {
    title: "Apparence",
    theme: "Thème",
    themes: {
      auto: "Automatique",
      light: "Clair",
      dark: "Sombre",
    },
    size: "Taille de l’interface",
    sizes: {
      auto: "Automatique",
    },
    sizeNote:
      "En automatique, l’interface grandit avec la fenêtre. Actuellement {{size}}. {{mod}}+ et {{mod}}− pour ajuster, {{mod}}0 pour revenir en automatique.",
  },
  about: {
    title: "À propos",
  },
};

export const badshot = {
  tab: "Photos ratées",
  all: "Toutes",
  blur: "Flou",
  closedEyes: "Yeux fermés",
  underexposed: "Sous-exposée",
  overexposed: "Surexposée",
  none: "Rien ici ne ressemble à une photo ratée.",
  confidence: "probable",
  high: "Très",
  medium: "Assez",
  faces_one: "{{count}} visage concerné",
  faces_other: "{{count}} visages concernés",
};

export const project = {
  close: "Fermer",
  cancel: "Annuler",
  password: "Mot de passe",
  mode: {
    project: {
      name: "Constats seulement",
      note: "Chemins, dates et verdicts. Quelques kilo-octets.",
    },
    thumbnails: {
      name: "Avec les aperçus",
      note: "Ajoute les petites versions, pour consulter le projet sur un ordinateur qui n’a aucune des photos.",
    },
    originals: {
      name: "Avec les photos",
      note: "Ajoute les fichiers eux-mêmes. Aussi volumineux que ce que vous avez analysé.",
    },
  },
  send: {
    link: "Envoyer",
    hint: "Envoyer ces photos ou ce projet ailleurs",
    title: "Envoyer",
    body: "Deux façons de faire sortir quelque chose de Vallix.",
    editor: {
      name: "Vers un éditeur",
      note_one: "Ouvre {{count}} photo gardée dans darktable, GIMP, RawTherapee…",
      note_other: "Ouvre les {{count}} photos gardées dans darktable, GIMP, RawTherapee…",
    },
    file: {
      name: "Vers un fichier .vallix",
      note: "Le projet : ce qui a été trouvé, ce qu’il faut garder, et les photos elles-mêmes si vous le souhaitez.",
    },
  },
  export: {
    title: "Exporter ce projet",
    body: "Un fichier .vallix contient ce que Vallix a trouvé : quelles photos sont des doublons, lesquelles sont ratées, lesquelles garder. Il s’ouvre sur n’importe quel ordinateur, et rien n’est jamais envoyé nulle part.",
    estimate: "{{count}} photos · environ {{size}}",
    estimate_one: "{{count}} photo · environ {{size}}",
    skippedLibrary_one: "{{count}} photo située dans une photothèque est laissée de côté.",
    skippedLibrary_other: "{{count}} photos situées dans une photothèque sont laissées de côté.",
    skippedOutside_one: "{{count}} photo se trouve hors des dossiers analysés et est laissée de côté.",
    skippedOutside_other: "{{count}} photos se trouvent hors des dossiers analysés et sont laissées de côté.",
    skippedUnsafe_one: "{{count}} photo porte un nom inutilisable sur d’autres ordinateurs et est laissée de côté.",
    skippedUnsafe_other: "{{count}} photos portent des noms inutilisables sur d’autres ordinateurs et sont laissées de côté.",
    encrypt: "Protéger par un mot de passe",
    passwordHint:
      "Rien ne permet de le récupérer — ni nous, ni vous. Sans le mot de passe, le fichier ne peut pas être ouvert du tout.",
    passwordAgain: "Confirmer le mot de passe",
    mismatch: "Les deux mots de passe ne sont pas identiques.",
    go: "Exporter…",
    working: "Écriture…",
    failed: "Le fichier n’a pas pu être écrit.",
    doneTitle: "Exporté",
    doneBody: "{{count}} photos, {{size}}.",
    doneBody_one: "{{count}} photo, {{size}}.",
    doneEncrypted: "Le fichier est chiffré. Il ne s’ouvre qu’avec le mot de passe que vous avez choisi.",
  },
  open: {
    fromHome: "Ouvrir un projet .vallix",
    title: "Ouvrir un projet",
    notAProject: "Ce n’est pas un fichier de projet Vallix.",
    newer: "Ce projet a été créé par une version plus récente de Vallix. Mettez Vallix à jour pour l’ouvrir.",
    findingsOnly: "Constats seulement — les photos ne sont pas dans ce fichier.",
    withThumbnails: "Constats et petits aperçus.",
    withOriginals: "Les photos elles-mêmes sont dans ce fichier.",
    passwordHint: "Le mot de passe ne quitte jamais cet ordinateur.",
    wrongPassword: "Mot de passe incorrect, ou le fichier a été modifié. Impossible de savoir lequel des deux.",
    failed: "Ce projet n’a pas pu être ouvert.",
    whereAre: "Où sont les photos ?",
    whereAreHint:
      "Facultatif. Vallix les reconnaît à leur contenu : les fichiers renommés ou déplacés sont quand même retrouvés.",
    whereTo: "Où écrire les photos ?",
    whereToHint: "Un fichier déjà présent à cet endroit n’est jamais écrasé.",
    chooseFolder: "Choisir un dossier…",
    go: "Ouvrir",
    working: "Ouverture…",
    doneBody: "« {{name}} » — {{count}} photos.",
    doneBody_one: "« {{name}} » — {{count}} photo.",
    restored_one: "{{count}} photo écrite sur le disque.",
    restored_other: "{{count}} photos écrites sur le disque.",
    keptExisting_one: "{{count}} fichier était déjà là et n’a pas été touché.",
    keptExisting_other: "{{count}} fichiers étaient déjà là et n’ont pas été touchés.",
    relocated_one: "{{count}} photo a été retrouvée sous un autre nom.",
    relocated_other: "{{count}} photos ont été retrouvées sous d’autres noms.",
    missing_one:
      "{{count}} photo n’est pas sur cet ordinateur. Ses constats sont affichés ; il n’y a pas de fichier sur lequel agir.",
    missing_other:
      "{{count}} photos ne sont pas sur cet ordinateur. Leurs constats sont affichés ; il n’y a pas de fichiers sur lesquels agir.",
  },
};

export const colours = {
  red: "Rouge",
  orange: "Orange",
  yellow: "Jaune",
  green: "Vert",
  turquoise: "Turquoise",
  blue: "Bleu",
  violet: "Violet",
  magenta: "Magenta",
  unknown: "Pas de couleur dominante",
};

export const review = {
  title: "Vallix vous a-t-il fait gagner du temps ?",
  body: "Vallix est l’œuvre d’une seule personne, et un court avis aide les autres à le découvrir. Bon ou mauvais, un avis sincère est le bienvenu.",
  go: "Laisser un avis",
  later: "Plus tard",
  never: "Ne plus demander",
};

export const photoFilter = {
  flash: "Flash",
  bw: "Noir et blanc",
  sepia: "Sépia",
  warm: "Chaud",
  cool: "Froid",
  film: "Film",
  vivid: "Vif",
};

const fr = {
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

export default fr;
