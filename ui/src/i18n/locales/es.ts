// Spanish.

export const tagline = "Encuentra los duplicados y las fotos fallidas. Quédate con la mejor de cada una.";

export const home = {
  choose: "Elegir una o varias carpetas para analizar",
  drop: "o arrastra y suelta carpetas aquí",
  dropActive: "Suelta para empezar el análisis",
  privacy: "Sin cuenta. Tus fotos nunca salen de este ordenador.",
};

export const scan = {
  preparing: "Indexando archivos…",
  hashing: "Buscando duplicados…",
  sharpness: "Evaluando nitidez y parecido…",
  reviewing: "Comprobando cada grupo de duplicados…",
  assembling: "Reuniendo los resultados…",
  cancel: "Detener",
  again: "Volver a analizar {{name}}",
  againMany_one: "Volver a analizar {{count}} carpeta",
  againMany_other: "Volver a analizar {{count}} carpetas",
  offlineAsk: "Se omitieron {{count}} fotos ({{size}}) porque no están guardadas en este ordenador.",
  offlineAsk_one: "Se omitió {{count}} foto ({{size}}) porque no está guardada en este ordenador.",
  download: "Descargar y volver a analizar",
  downloading: "Descargando… {{done}} / {{total}}",
  stalled: "La descarga se ha detenido. Vuelve a intentarlo dentro de un momento.",
};

export const tabs = {
  duplicates: "Duplicados",
  addFolders: "Carpetas",
  badshot: "Fotos fallidas",
};

export const addFolders = {
  intro:
    "Las carpetas de este análisis. Añade o quita una y Vallix vuelve a analizar, aprovechando lo que ya ha examinado.",
  action: "Añadir carpetas",
  remove: "Quitar",
};

export const results = {
  summary_one: "{{count}} grupo de duplicados · {{size}} recuperables",
  summary_other: "{{count}} grupos de duplicados · {{size}} recuperables",
  noneTitle: "No hay duplicados.",
  noneBody_one: "Vallix revisó {{count}} foto en esta carpeta: nada coincide con este umbral.",
  noneBody_other: "Vallix revisó {{count}} fotos en esta carpeta: nada coincide con este umbral.",
};

export const dup = {
  threshold: "Umbral de similitud",
};

export const group = {
  title: "Grupo {{n}} de {{total}}",
  exact: "duplicados exactos",
  pair: "raw + JPEG de una misma toma",
  similar: "parecidas · ~{{p}} %",
  content: "la misma foto, recortada o retocada · ~{{p}} %",
  kept: "Conservada",
  hint: "Sugerencia: el mejor original: el raw, luego la resolución, luego la nitidez. Haz clic en otra foto para conservarla en su lugar.",
  keptWhy: "Conservada porque {{why}}. Haz clic en otra foto para conservarla en su lugar.",
  why: {
    raw: "es el archivo raw",
    pixels: "tiene más píxeles",
    original: "la copia más grande es solo una ampliación de ella",
    copy: "la otra es una copia de ella",
    sharp: "es la más nítida",
    recent: "es la más reciente",
    library: "ya está en tu carpeta Imágenes",
  },
  trash_one: "Mover {{count}} foto a la papelera",
  trash_other: "Mover {{count}} fotos a la papelera",
  inLibrary: "En una fototeca",
};

export const blur = {
  selectAll: "Seleccionar todo",
  clear: "Borrar la selección",
  trash_one: "Mover {{count}} foto a la papelera",
  trash_other: "Mover {{count}} fotos a la papelera",
};

export const confirm = {
  title_one: "¿Mover esta foto a la papelera?",
  title_other: "¿Mover estas {{count}} fotos a la papelera?",
  body_one: "Revísala abajo. Se liberarán {{size}} cuando vacíes la papelera.",
  body_other: "Revísalas abajo. Se liberarán {{size}} cuando vacíes la papelera.",
  excludeHint: "Haz clic en cualquier foto para dejarla fuera de este lote.",
  restoreHint_one: "{{count}} foto fuera de este lote. Haz clic de nuevo en ella para volver a incluirla.",
  restoreHint_other: "{{count}} fotos fuera de este lote. Haz clic de nuevo en ellas para volver a incluirlas.",
  cancel: "Cancelar",
  confirm_one: "Mover {{count}} foto",
  confirm_other: "Mover {{count}} fotos",
  photosNote_one: "{{count}} de estas fotos pertenece a una fototeca y se queda donde está.",
  photosNote_other: "{{count}} de estas fotos pertenecen a una fototeca y se quedan donde están.",
};

export const toast = {
  moved_one: "{{count}} foto movida a la papelera",
  moved_other: "{{count}} fotos movidas a la papelera",
  undo: "Deshacer",
  undoInPhotos: "Las fotos de una fototeca se recuperan desde la papelera de esa fototeca.",
};

export const actions = {
  back: "Volver",
  close: "Cerrar",
};

export const error = {
  scan: "Algo salió mal al analizar esta carpeta.",
  trash: "Algunas fotos no se pudieron mover.",
  library:
    "Esa carpeta es una fototeca gestionada. Vallix no puede trabajar dentro de ella sin poner en riesgo tus álbumes y ediciones. Exporta primero los originales a una carpeta normal y analiza esa.",
  share: "No se pudieron abrir esas fotos con esa aplicación.",
};

export const language = "Idioma";

export const trash = {
  link: "Papelera",
  summary_one: "{{count}} foto en la papelera · {{size}}",
  summary_other: "{{count}} fotos en la papelera · {{size}}",
  empty: "La papelera está vacía.",
  emptyBody2: "Las fotos que muevas aquí se pueden recuperar hasta que la vacíes.",
  batchCount_one: "{{count}} foto",
  batchCount_other: "{{count}} fotos",
  restore: "Restaurar",
  back: "Volver a los resultados",
  emptyAction: "Vaciar la papelera",
  emptyTitle: "¿Eliminar definitivamente?",
  emptyBody_one: "{{count}} foto ({{size}}) se eliminará definitivamente. No se puede deshacer.",
  emptyBody_other: "{{count}} fotos ({{size}}) se eliminarán definitivamente. No se puede deshacer.",
  emptyConfirm: "Eliminar definitivamente",
};

export const viewer = {
  open: "Ver más grande",
  close: "Cerrar",
  previous: "Anterior",
  next: "Siguiente",
  keep: "Conservar esta",
  sharpness: "nitidez",
  zoomIn: "Acercar",
  zoomOut: "Alejar",
  fit: "Ajustar a la ventana",
  zoomHint: "rueda o doble clic para ampliar, arrastra para desplazar",
  actual: "Píxeles reales",
  trash: "Mover a la papelera (⌫)",
  developed: "Revelada",
  developedHint:
    "Se muestra a partir de la versión que generó la cámara para este archivo raw. Las copias guardadas también parten de ella.",
  crop: "Recortar",
  cropDrag: "Arrastra para mover el marco",
  cropSmall: "demasiado pequeño para este formato",
  cropCentre: "No se encontró un sujeto claro: marco centrado, arrástralo para ajustarlo",
  filters: "Filtros",
  original: "Original",
  saveCopy: "Guardar una copia",
  saving: "Guardando…",
  saved: "Guardada como {{name}}",
  reveal: "Mostrar en la carpeta",
  saveFailed: "No se pudo guardar la copia: {{error}}",
  saveHint: "La copia se guarda junto al original, que queda como está.",
  addLut: "Añadir LUT",
  lutTile: "LUT",
  addLutHint:
    "Importa archivos .cube (Photoshop, DaVinci Resolve, Affinity Photo…) o una imagen de referencia editada. Vallix guarda una copia.",
  removeLut: "Quitar {{name}} de Vallix (el archivo original se queda donde está)",
  lutFailed: "{{name}}: no es una LUT utilizable ({{error}})",
  presetTile: "Preajuste",
  presetTitle: "Usar un ajuste preestablecido de Lightroom",
  presetStep1: "Guarda la imagen de referencia: cada color, una sola vez.",
  presetSaveRef: "Guardar la imagen de referencia…",
  presetStep2:
    "En Lightroom, impórtala, aplica tu ajuste preestablecido y expórtala como TIFF o PNG, en sRGB, sin cambiar el tamaño ni aplicar enfoque.",
  presetStep3: "Importa aquí la imagen exportada: se convierte en un filtro.",
  presetImport: "Importar la imagen exportada…",
  presetNote:
    "Solo se conservan los ajustes de color y tono. Desactiva el viñeteado, el grano, la claridad y los ajustes locales antes de exportar.",
  referenceFile: "Imagen de referencia de Vallix",
  refSaved: "Guardada: {{name}}",
  clean: "Quitar EXIF",
  cleanLabel: "sin EXIF",
  cleanHint:
    "Guarda una copia sin metadatos (lugar, fecha, cámara, número de serie). El original queda como está.",
  cropSave: "Guardar el recorte",
  cropSaved: "Copia recortada: {{name}}",
  cleanSaved: "Copia sin EXIF: {{name}}",
  cleanFailed: "No se pudo guardar la copia: {{error}}",
};

export const guide = {
  title: "Cómo funciona Vallix",
  intro: "Dos pasadas sobre una carpeta, y nada sale de este ordenador.",
  scan: {
    title: "Elige una carpeta",
    body: "Vallix lee cada foto de la carpeta y de sus subcarpetas, mide la nitidez, la exposición y las caras, y encuentra las copias y las casi copias. Tus archivos no se modifican.",
  },
  review: {
    title: "Decide qué se queda",
    body: "Cada grupo sugiere la foto que conservar y explica por qué. Haz clic en otra para conservarla en su lugar, y revisa las fotos fallidas.",
  },
  trash: {
    title: "Nada desaparece",
    body: "Lo que descartas pasa primero a la papelera de Vallix. Puedes restaurarlo en cualquier momento, hasta que vacíes la papelera.",
  },
  privacy: "Sin cuenta. Tus fotos nunca salen de este ordenador.",
  start: "Entendido",
  open: "Cómo funciona",
};

export const stats = {
  tab: "Resumen",
  photos: "Fotos analizadas",
  reclaim: "Se podría liberar",
  groups: "Grupos de duplicados",
  make: "De qué se compone la carpeta",
  dupes: "En grupos de duplicados",
  blurry: "Borrosas",
  rest: "Todo lo demás",
  formats: "Por formato",
  years: "Por año",
  other: "Otros",
  sharePick: "Elegir una aplicación",
  map: "Dónde se tomaron",
  mapNone: "Ninguna de estas fotos registra dónde se tomó.",
  mapCountries_one: "{{count}} país",
  mapPhotos_one: "{{count}} foto ubicada",
  mapCountries_other: "{{count}} países",
  mapPhotos_other: "{{count}} fotos ubicadas",
  devices: "Por dispositivo",
};

export const compare = {
  photos: "en este grupo",
  layout: "Paneles",
  in: "Acercar",
  out: "Alejar",
  fit: "Ajustar",
  keep: "Conservar esta",
  hint: "El zoom mueve todos los paneles a la vez. Flechas para moverse, Intro para conservar.",
  hintPlain: "El zoom mueve todos los paneles a la vez. Flechas para moverse.",
  open: "Comparar",
  reduced: "Vista previa reducida: no se pudo mostrar la imagen completa.",
  unavailable: "No se pudo cargar esta imagen.",
};

export const days = {
  tab: "Galería",
  photos: "fotos",
  selected: "{{count}} días seleccionados",
  selected_one: "{{count}} día seleccionado",
  clear: "Borrar",
  hint: "Elige uno o varios días para limitar a ellos las pestañas Duplicados y Fotos fallidas.",
  narrowed: "Limitado a {{count}} días",
  narrowed_one: "Limitado a {{count}} día",
  undated: "Sin fecha",
  select: "Seleccionar este día",
  sortLabel: "Ordenar por fecha",
  sortAsc: "Más antiguas primero",
  sortDesc: "Más recientes primero",
  video: "vídeo",
  timeAsc: "Más temprano primero",
  timeDesc: "Más tarde primero",
  timeSortHint: "Ordenar las fotos de este día por la hora en que se tomaron",
  groupByColour: "Agrupar por color",
  groupByDay: "Agrupar por día",
  groupHint: "Mostrar una tarjeta por color en lugar de una por día",
  includePhotos: "Incluir la carpeta Imágenes para estas fechas",
  includingPhotos: "Comprobando…",
  mergingPhotos: "Combinando…",
  photosUnreadable:
    "No se pudo leer la carpeta Imágenes. Comprueba que existe y que sus permisos te permiten leerla.",
  alsoInPhotos_one: "+{{count}} ya en Imágenes",
  alsoInPhotos_other: "+{{count}} ya en Imágenes",
  onlyInPhotos_one: "{{count}} foto ya en Imágenes",
  onlyInPhotos_other: "{{count}} fotos ya en Imágenes",
  compareSelect: "Seleccionar para comparar",
  compareHint:
    "Elige dos o más fotos (la marca de la esquina superior izquierda) para compararlas una al lado de la otra.",
  compareCount_one: "{{count}} foto seleccionada",
  compareCount_other: "{{count}} fotos seleccionadas",
};

export const settings = {
  title: "Ajustes",
  working: "Trabajando…",
  cache: {
    title: "Caché",
    files_one: "{{count}} archivo",
    files_other: "{{count}} archivos",
    note: "Miniaturas y resultados de análisis, que se rehacen en el próximo análisis. Las fotos y la papelera no se tocan.",
    clear: "Vaciar la caché",
    freed: "{{size}} liberados.",
    failed: "Algunos archivos no se pudieron eliminar.",
    closes: "Vaciarla cierra los resultados en pantalla. La carpeta se puede volver a analizar enseguida.",
    scanning: "La caché se podrá vaciar cuando termine el análisis.",
  },
  look: {
    title: "Apariencia",
    theme: "Tema",
    themes: {
      auto: "Automático",
      light: "Claro",
      dark: "Oscuro",
    },
    size: "Tamaño de la interfaz",
    sizes: {
      auto: "Automático",
    },
    sizeNote:
      "En automático, la interfaz crece con la ventana. Ahora {{size}}. {{mod}}+ y {{mod}}− para ajustar, {{mod}}0 para volver a automático.",
  },
  about: {
    title: "Acerca de",
  },
};

export const badshot = {
  tab: "Fotos fallidas",
  all: "Todas",
  blur: "Desenfoque",
  closedEyes: "Ojos cerrados",
  underexposed: "Subexpuesta",
  overexposed: "Sobreexpuesta",
  none: "Nada aquí parece una foto fallida.",
  confidence: "probable",
  high: "Muy",
  medium: "Bastante",
  faces_one: "{{count}} cara afectada",
  faces_other: "{{count}} caras afectadas",
};

export const project = {
  close: "Cerrar",
  cancel: "Cancelar",
  password: "Contraseña",
  mode: {
    project: {
      name: "Solo los hallazgos",
      note: "Rutas, fechas y veredictos. Unos pocos kilobytes.",
    },
    thumbnails: {
      name: "Con vistas previas",
      note: "Añade las versiones pequeñas, para poder ver el proyecto en un ordenador que no tiene ninguna de las fotos.",
    },
    originals: {
      name: "Con las fotos",
      note: "Añade los propios archivos. Ocupa tanto como lo que analizaste.",
    },
  },
  send: {
    link: "Enviar",
    hint: "Enviar estas fotos o este proyecto a otro sitio",
    title: "Enviar",
    body: "Dos formas de que algo salga de Vallix.",
    editor: {
      name: "A un editor",
      note_one: "Abre la {{count}} foto que conservas en darktable, GIMP, RawTherapee…",
      note_other: "Abre las {{count}} fotos que conservas en darktable, GIMP, RawTherapee…",
    },
    file: {
      name: "A un archivo .vallix",
      note: "El proyecto: lo que se encontró, lo que conservar y, si quieres, las propias fotos.",
    },
  },
  export: {
    title: "Exportar este proyecto",
    body: "Un archivo .vallix guarda lo que encontró Vallix: qué fotos son duplicados, cuáles son fallidas, qué conservar. Se abre en cualquier ordenador y nunca se envía nada a ningún sitio.",
    estimate: "{{count}} fotos · unos {{size}}",
    estimate_one: "{{count}} foto · unos {{size}}",
    skippedLibrary_one: "{{count}} foto que está en una fototeca queda fuera del archivo.",
    skippedLibrary_other: "{{count}} fotos que están en una fototeca quedan fuera del archivo.",
    skippedOutside_one: "{{count}} foto está fuera de las carpetas analizadas y queda fuera del archivo.",
    skippedOutside_other: "{{count}} fotos están fuera de las carpetas analizadas y quedan fuera del archivo.",
    skippedUnsafe_one: "{{count}} foto tiene un nombre que otros ordenadores no pueden usar y queda fuera del archivo.",
    skippedUnsafe_other: "{{count}} fotos tienen nombres que otros ordenadores no pueden usar y quedan fuera del archivo.",
    encrypt: "Proteger con contraseña",
    passwordHint:
      "Nada puede recuperarla: ni nosotros ni tú. Sin la contraseña, el archivo no se puede abrir de ninguna manera.",
    passwordAgain: "Repetir la contraseña",
    mismatch: "Las dos contraseñas no coinciden.",
    go: "Exportar…",
    working: "Escribiendo…",
    failed: "No se pudo escribir el archivo.",
    doneTitle: "Exportado",
    doneBody: "{{count}} fotos, {{size}}.",
    doneBody_one: "{{count}} foto, {{size}}.",
    doneEncrypted: "El archivo está cifrado. Solo se abre con la contraseña que elegiste.",
  },
  open: {
    fromHome: "Abrir un proyecto .vallix",
    title: "Abrir un proyecto",
    notAProject: "Esto no es un archivo de proyecto de Vallix.",
    newer: "Este proyecto se creó con una versión más reciente de Vallix. Actualiza Vallix para abrirlo.",
    findingsOnly: "Solo los hallazgos: las fotos no están en este archivo.",
    withThumbnails: "Hallazgos y vistas previas pequeñas.",
    withOriginals: "Las propias fotos están en este archivo.",
    passwordHint: "La contraseña nunca sale de este ordenador.",
    wrongPassword: "Contraseña incorrecta, o el archivo ha sido alterado. No hay forma de saber cuál de las dos.",
    failed: "No se pudo abrir este proyecto.",
    whereAre: "¿Dónde están las fotos?",
    whereAreHint:
      "Opcional. Vallix las reconoce por su contenido, así que encuentra también los archivos que se renombraron o movieron.",
    whereTo: "¿Dónde se deben escribir las fotos?",
    whereToHint: "Un archivo que ya esté allí nunca se sobrescribe.",
    chooseFolder: "Elegir una carpeta…",
    go: "Abrir",
    working: "Abriendo…",
    doneBody: "«{{name}}»: {{count}} fotos.",
    doneBody_one: "«{{name}}»: {{count}} foto.",
    restored_one: "{{count}} foto escrita en el disco.",
    restored_other: "{{count}} fotos escritas en el disco.",
    keptExisting_one: "{{count}} archivo ya estaba allí y no se tocó.",
    keptExisting_other: "{{count}} archivos ya estaban allí y no se tocaron.",
    relocated_one: "{{count}} foto se encontró con otro nombre.",
    relocated_other: "{{count}} fotos se encontraron con otros nombres.",
    missing_one:
      "{{count}} foto no está en este ordenador. Se muestran sus hallazgos; no hay ningún archivo sobre el que actuar.",
    missing_other:
      "{{count}} fotos no están en este ordenador. Se muestran sus hallazgos; no hay archivos sobre los que actuar.",
  },
};

export const colours = {
  red: "Rojo",
  orange: "Naranja",
  yellow: "Amarillo",
  green: "Verde",
  turquoise: "Turquesa",
  blue: "Azul",
  violet: "Violeta",
  magenta: "Magenta",
  unknown: "Sin color dominante",
};

export const review = {
  title: "¿Te ha ahorrado Vallix algo de tiempo?",
  body: "Vallix lo hace una sola persona, y una reseña breve es lo que ayuda a que otros lo encuentren. Buena o mala, una opinión sincera siempre es bienvenida.",
  go: "Escribir una reseña",
  later: "Más tarde",
  never: "No volver a preguntar",
};

export const photoFilter = {
  flash: "Flash",
  bw: "Blanco y negro",
  sepia: "Sepia",
  warm: "Cálido",
  cool: "Frío",
  film: "Película",
  vivid: "Vívido",
};

const es = {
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

export default es;
