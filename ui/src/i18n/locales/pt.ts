// Brazilian Portuguese (also shown for pt-PT). As in French, the "one" form
// also serves a count of 0, so every "_one" text carries the count rather than
// writing the number out.

export const tagline = "Encontre as duplicatas e as fotos ruins. Fique com a melhor de cada uma.";

export const home = {
  choose: "Escolher uma ou mais pastas para analisar",
  drop: "ou arraste e solte pastas aqui",
  dropActive: "Solte para começar a análise",
  privacy: "Sem conta. Suas fotos nunca saem deste computador.",
};

export const scan = {
  preparing: "Indexando arquivos…",
  hashing: "Procurando duplicatas…",
  sharpness: "Avaliando nitidez e semelhança…",
  reviewing: "Conferindo cada grupo de duplicatas…",
  assembling: "Reunindo os resultados…",
  cancel: "Parar",
  again: "Analisar {{name}} de novo",
  againMany_one: "Analisar {{count}} pasta de novo",
  againMany_other: "Analisar {{count}} pastas de novo",
  offlineAsk: "{{count}} fotos ({{size}}) foram ignoradas porque não estão armazenadas neste computador.",
  offlineAsk_one: "{{count}} foto ({{size}}) foi ignorada porque não está armazenada neste computador.",
  download: "Baixar e analisar de novo",
  downloading: "Baixando… {{done}} / {{total}}",
  stalled: "O download parou. Tente de novo daqui a pouco.",
};

export const tabs = {
  duplicates: "Duplicatas",
  addFolders: "Pastas",
  badshot: "Fotos ruins",
};

export const addFolders = {
  intro:
    "As pastas desta análise. Adicione ou remova uma e o Vallix analisa de novo, aproveitando o que já examinou.",
  action: "Adicionar pastas",
  remove: "Remover",
};

export const results = {
  summary_one: "{{count}} grupo de duplicatas · {{size}} recuperáveis",
  summary_other: "{{count}} grupos de duplicatas · {{size}} recuperáveis",
  noneTitle: "Nenhuma duplicata.",
  noneBody_one: "O Vallix verificou {{count}} foto nesta pasta: nada corresponde com este limite.",
  noneBody_other: "O Vallix verificou {{count}} fotos nesta pasta: nada corresponde com este limite.",
};

export const dup = {
  threshold: "Limite de semelhança",
};

export const group = {
  title: "Grupo {{n}} de {{total}}",
  exact: "duplicatas exatas",
  pair: "raw + JPEG de um mesmo clique",
  similar: "parecidas · ~{{p}}%",
  content: "mesma foto, recortada ou retocada · ~{{p}}%",
  kept: "Mantida",
  hint: "Sugestão: o melhor original — o raw, depois a resolução, depois a nitidez. Clique em outra foto para mantê-la no lugar desta.",
  keptWhy: "Mantida porque {{why}}. Clique em outra foto para mantê-la no lugar desta.",
  why: {
    raw: "é o arquivo raw",
    pixels: "tem mais pixels",
    original: "a cópia maior é só uma ampliação dela",
    copy: "a outra é uma cópia dela",
    sharp: "é a mais nítida",
    recent: "é a mais recente",
    library: "já está na sua pasta Imagens",
  },
  trash_one: "Mover {{count}} foto para a lixeira",
  trash_other: "Mover {{count}} fotos para a lixeira",
  inLibrary: "Em uma biblioteca de fotos",
};

export const blur = {
  selectAll: "Selecionar tudo",
  clear: "Limpar seleção",
  trash_one: "Mover {{count}} foto para a lixeira",
  trash_other: "Mover {{count}} fotos para a lixeira",
};

export const confirm = {
  title_one: "Mover esta foto para a lixeira?",
  title_other: "Mover estas {{count}} fotos para a lixeira?",
  body_one: "Confira abaixo. {{size}} serão liberados quando você esvaziar a lixeira.",
  body_other: "Confira abaixo. {{size}} serão liberados quando você esvaziar a lixeira.",
  excludeHint: "Clique em qualquer foto para deixá-la fora deste lote.",
  restoreHint_one: "{{count}} foto tirada deste lote. Clique nela de novo para devolvê-la.",
  restoreHint_other: "{{count}} fotos tiradas deste lote. Clique nelas de novo para devolvê-las.",
  cancel: "Cancelar",
  confirm_one: "Mover {{count}} foto",
  confirm_other: "Mover {{count}} fotos",
  photosNote_one: "{{count}} destas fotos pertence a uma biblioteca de fotos e fica onde está.",
  photosNote_other: "{{count}} destas fotos pertencem a uma biblioteca de fotos e ficam onde estão.",
};

export const toast = {
  moved_one: "{{count}} foto movida para a lixeira",
  moved_other: "{{count}} fotos movidas para a lixeira",
  undo: "Desfazer",
  undoInPhotos: "Fotos de uma biblioteca de fotos são recuperadas pela lixeira da própria biblioteca.",
};

export const actions = {
  back: "Voltar",
  close: "Fechar",
};

export const error = {
  scan: "Algo deu errado ao analisar esta pasta.",
  trash: "Algumas fotos não puderam ser movidas.",
  library:
    "Essa pasta é uma biblioteca de fotos gerenciada. O Vallix não pode trabalhar dentro dela sem pôr em risco seus álbuns e edições. Exporte primeiro os originais para uma pasta comum e depois analise essa pasta.",
  share: "Não foi possível abrir essas fotos com esse aplicativo.",
};

export const language = "Idioma";

export const trash = {
  link: "Lixeira",
  summary_one: "{{count}} foto na lixeira · {{size}}",
  summary_other: "{{count}} fotos na lixeira · {{size}}",
  empty: "A lixeira está vazia.",
  emptyBody2: "As fotos que você mover para cá continuam recuperáveis até você esvaziá-la.",
  batchCount_one: "{{count}} foto",
  batchCount_other: "{{count}} fotos",
  restore: "Devolver",
  back: "Voltar aos resultados",
  emptyAction: "Esvaziar a lixeira",
  emptyTitle: "Apagar de vez?",
  emptyBody_one: "{{count}} foto ({{size}}) será apagada permanentemente. Isso não pode ser desfeito.",
  emptyBody_other: "{{count}} fotos ({{size}}) serão apagadas permanentemente. Isso não pode ser desfeito.",
  emptyConfirm: "Apagar permanentemente",
};

export const viewer = {
  open: "Ver maior",
  close: "Fechar",
  previous: "Anterior",
  next: "Próxima",
  keep: "Manter esta",
  sharpness: "nitidez",
  zoomIn: "Aproximar",
  zoomOut: "Afastar",
  fit: "Ajustar à janela",
  zoomHint: "role ou clique duas vezes para ampliar, arraste para mover",
  actual: "Pixels reais",
  trash: "Mover para a lixeira (⌫)",
  developed: "Revelada",
  developedHint:
    "Mostrada a partir da versão que a câmera gerou para este arquivo raw. As cópias salvas também partem dela.",
  crop: "Recortar",
  cropDrag: "Arraste para mover o quadro",
  cropSmall: "pequeno demais para este formato",
  cropCentre: "Nenhum assunto claro encontrado: quadro centralizado, arraste para ajustar",
  filters: "Filtros",
  original: "Original",
  saveCopy: "Salvar uma cópia",
  saving: "Salvando…",
  saved: "Salva como {{name}}",
  reveal: "Mostrar na pasta",
  saveFailed: "Não foi possível salvar a cópia: {{error}}",
  saveHint: "A cópia fica ao lado do original, que continua como está.",
  addLut: "Adicionar LUT",
  lutTile: "LUT",
  addLutHint:
    "Importe arquivos .cube (Photoshop, DaVinci Resolve, Affinity Photo…) ou uma imagem de referência editada. O Vallix guarda uma cópia.",
  removeLut: "Remover {{name}} do Vallix (o arquivo original fica onde está)",
  lutFailed: "{{name}}: não é uma LUT utilizável ({{error}})",
  presetTile: "Predefinição",
  presetTitle: "Usar uma predefinição do Lightroom",
  presetStep1: "Salve a imagem de referência: cada cor, uma única vez.",
  presetSaveRef: "Salvar a imagem de referência…",
  presetStep2:
    "No Lightroom, importe-a, aplique sua predefinição e exporte-a como TIFF ou PNG, em sRGB, sem redimensionar nem aplicar nitidez.",
  presetStep3: "Importe aqui a imagem exportada: ela vira um filtro.",
  presetImport: "Importar a imagem exportada…",
  presetNote:
    "Só os ajustes de cor e de tom são aproveitados. Desative vinheta, granulação, claridade e ajustes locais antes de exportar.",
  referenceFile: "Imagem de referência do Vallix",
  refSaved: "Salva: {{name}}",
  clean: "Remover EXIF",
  cleanLabel: "sem EXIF",
  cleanHint:
    "Salva uma cópia sem metadados (local, data, câmera, número de série). O original continua como está.",
  cropSave: "Salvar o recorte",
  cropSaved: "Cópia recortada: {{name}}",
  cleanSaved: "Cópia sem EXIF: {{name}}",
  cleanFailed: "Não foi possível salvar a cópia: {{error}}",
};

export const guide = {
  title: "Como o Vallix funciona",
  intro: "Duas passagens por uma pasta, e nada sai deste computador.",
  scan: {
    title: "Escolha uma pasta",
    body: "O Vallix lê cada foto da pasta e das subpastas, mede nitidez, exposição e rostos, e encontra as cópias e as quase cópias. Seus arquivos não são alterados.",
  },
  review: {
    title: "Decida o que fica",
    body: "Cada grupo sugere a foto a manter e diz por quê. Clique em outra para mantê-la no lugar, e dê uma olhada nas fotos ruins.",
  },
  trash: {
    title: "Nada some",
    body: "O que você descarta vai primeiro para a lixeira do próprio Vallix. Você pode devolver a qualquer momento, até esvaziar a lixeira.",
  },
  privacy: "Sem conta. Suas fotos nunca saem deste computador.",
  start: "Entendi",
  open: "Como funciona",
};

export const stats = {
  tab: "Visão geral",
  photos: "Fotos analisadas",
  reclaim: "Pode ser liberado",
  groups: "Grupos de duplicatas",
  make: "Do que a pasta é feita",
  dupes: "Em grupos de duplicatas",
  blurry: "Borradas",
  rest: "Todo o resto",
  formats: "Por formato",
  years: "Por ano",
  other: "Outros",
  sharePick: "Escolher um aplicativo",
  map: "Onde foram tiradas",
  mapNone: "Nenhuma destas fotos registra onde foi tirada.",
  mapCountries_one: "{{count}} país",
  mapPhotos_one: "{{count}} foto localizada",
  mapCountries_other: "{{count}} países",
  mapPhotos_other: "{{count}} fotos localizadas",
  devices: "Por dispositivo",
};

export const compare = {
  photos: "neste grupo",
  layout: "Painéis",
  in: "Aproximar",
  out: "Afastar",
  fit: "Ajustar",
  keep: "Manter esta",
  hint: "O zoom move todos os painéis de uma vez. Setas para navegar, Enter para manter.",
  hintPlain: "O zoom move todos os painéis de uma vez. Setas para navegar.",
  open: "Comparar",
  reduced: "Prévia reduzida: não foi possível mostrar a imagem inteira.",
  unavailable: "Não foi possível carregar esta imagem.",
};

export const days = {
  tab: "Galeria",
  photos: "fotos",
  selected: "{{count}} dias selecionados",
  selected_one: "{{count}} dia selecionado",
  clear: "Limpar",
  hint: "Escolha um ou mais dias para limitar a eles as abas Duplicatas e Fotos ruins.",
  narrowed: "Limitado a {{count}} dias",
  narrowed_one: "Limitado a {{count}} dia",
  undated: "Sem data",
  select: "Selecionar este dia",
  sortLabel: "Ordenar por data",
  sortAsc: "Mais antigas primeiro",
  sortDesc: "Mais recentes primeiro",
  video: "vídeo",
  timeAsc: "Mais cedo primeiro",
  timeDesc: "Mais tarde primeiro",
  timeSortHint: "Ordenar as fotos deste dia pela hora em que foram tiradas",
  groupByColour: "Agrupar por cor",
  groupByDay: "Agrupar por dia",
  groupHint: "Mostrar um cartão por cor em vez de um por dia",
  includePhotos: "Incluir a pasta Imagens nestas datas",
  includingPhotos: "Verificando…",
  mergingPhotos: "Mesclando…",
  photosUnreadable:
    "Não foi possível ler a pasta Imagens. Verifique se ela existe e se as permissões dela deixam você lê-la.",
  alsoInPhotos_one: "+{{count}} já em Imagens",
  alsoInPhotos_other: "+{{count}} já em Imagens",
  onlyInPhotos_one: "{{count}} foto já em Imagens",
  onlyInPhotos_other: "{{count}} fotos já em Imagens",
  compareSelect: "Selecionar para comparar",
  compareHint: "Escolha duas ou mais fotos (a marca no canto superior esquerdo) para compará-las lado a lado.",
  compareCount_one: "{{count}} foto selecionada",
  compareCount_other: "{{count}} fotos selecionadas",
};

export const settings = {
  title: "Configurações",
  working: "Trabalhando…",
  cache: {
    title: "Cache",
    files_one: "{{count}} arquivo",
    files_other: "{{count}} arquivos",
    note: "Miniaturas e resultados de análise, refeitos na próxima análise. Fotos e lixeira não são tocadas.",
    clear: "Limpar o cache",
    freed: "{{size}} liberados.",
    failed: "Alguns arquivos não puderam ser removidos.",
    closes: "Limpar fecha os resultados na tela. A pasta pode ser analisada de novo na mesma hora.",
    scanning: "O cache pode ser limpo quando a análise terminar.",
  },
  look: {
    title: "Aparência",
    theme: "Tema",
    themes: {
      auto: "Automático",
      light: "Claro",
      dark: "Escuro",
    },
    size: "Tamanho da interface",
    sizes: {
      auto: "Automático",
    },
    sizeNote:
      "No automático, a interface cresce com a janela. Agora {{size}}. {{mod}}+ e {{mod}}− para ajustar, {{mod}}0 para voltar ao automático.",
  },
  about: {
    title: "Sobre",
  },
};

export const badshot = {
  tab: "Fotos ruins",
  all: "Todas",
  blur: "Desfoque",
  closedEyes: "Olhos fechados",
  underexposed: "Subexposta",
  overexposed: "Superexposta",
  none: "Nada aqui parece uma foto ruim.",
  confidence: "provável",
  high: "Muito",
  medium: "Bastante",
  faces_one: "{{count}} rosto afetado",
  faces_other: "{{count}} rostos afetados",
};

export const project = {
  close: "Fechar",
  cancel: "Cancelar",
  password: "Senha",
  mode: {
    project: {
      name: "Só as constatações",
      note: "Caminhos, datas e veredictos. Poucos kilobytes.",
    },
    thumbnails: {
      name: "Com prévias",
      note: "Adiciona as versões pequenas, para que o projeto possa ser visto num computador que não tem nenhuma das fotos.",
    },
    originals: {
      name: "Com as fotos",
      note: "Adiciona os próprios arquivos. Tão grande quanto o que você analisou.",
    },
  },
  send: {
    link: "Enviar",
    hint: "Enviar estas fotos ou este projeto para outro lugar",
    title: "Enviar",
    body: "Duas maneiras de algo sair do Vallix.",
    editor: {
      name: "Para um editor",
      note_one: "Abre {{count}} foto mantida no darktable, GIMP, RawTherapee…",
      note_other: "Abre as {{count}} fotos que você está mantendo no darktable, GIMP, RawTherapee…",
    },
    file: {
      name: "Para um arquivo .vallix",
      note: "O projeto: o que foi encontrado, o que manter e, se quiser, as próprias fotos.",
    },
  },
  export: {
    title: "Exportar este projeto",
    body: "Um arquivo .vallix guarda o que o Vallix encontrou: quais fotos são duplicatas, quais são ruins, o que manter. Ele abre em qualquer computador, e nada é enviado para lugar nenhum.",
    estimate: "{{count}} fotos · cerca de {{size}}",
    estimate_one: "{{count}} foto · cerca de {{size}}",
    skippedLibrary_one: "{{count}} foto de uma biblioteca de fotos fica de fora do arquivo.",
    skippedLibrary_other: "{{count}} fotos de uma biblioteca de fotos ficam de fora do arquivo.",
    skippedOutside_one: "{{count}} foto está fora das pastas analisadas e fica de fora do arquivo.",
    skippedOutside_other: "{{count}} fotos estão fora das pastas analisadas e ficam de fora do arquivo.",
    skippedUnsafe_one: "{{count}} foto tem um nome que outros computadores não conseguem usar e fica de fora do arquivo.",
    skippedUnsafe_other: "{{count}} fotos têm nomes que outros computadores não conseguem usar e ficam de fora do arquivo.",
    encrypt: "Proteger com senha",
    passwordHint:
      "Nada consegue recuperá-la — nem nós, nem você. Sem a senha, o arquivo não pode ser aberto de jeito nenhum.",
    passwordAgain: "Repita a senha",
    mismatch: "As duas senhas não são iguais.",
    go: "Exportar…",
    working: "Gravando…",
    failed: "Não foi possível gravar o arquivo.",
    doneTitle: "Exportado",
    doneBody: "{{count}} fotos, {{size}}.",
    doneBody_one: "{{count}} foto, {{size}}.",
    doneEncrypted: "O arquivo está criptografado. Ele só abre com a senha que você escolheu.",
  },
  open: {
    fromHome: "Abrir um projeto .vallix",
    title: "Abrir um projeto",
    notAProject: "Este não é um arquivo de projeto do Vallix.",
    newer: "Este projeto foi criado por uma versão mais nova do Vallix. Atualize o Vallix para abri-lo.",
    findingsOnly: "Só as constatações — as fotos não estão neste arquivo.",
    withThumbnails: "Constatações e prévias pequenas.",
    withOriginals: "As próprias fotos estão neste arquivo.",
    passwordHint: "A senha nunca sai deste computador.",
    wrongPassword: "Senha errada, ou o arquivo foi alterado. Não há como saber qual das duas coisas.",
    failed: "Não foi possível abrir este projeto.",
    whereAre: "Onde estão as fotos?",
    whereAreHint:
      "Opcional. O Vallix as reconhece pelo conteúdo, então arquivos renomeados ou movidos também são encontrados.",
    whereTo: "Onde as fotos devem ser gravadas?",
    whereToHint: "Um arquivo que já esteja lá nunca é sobrescrito.",
    chooseFolder: "Escolher uma pasta…",
    go: "Abrir",
    working: "Abrindo…",
    doneBody: "“{{name}}” — {{count}} fotos.",
    doneBody_one: "“{{name}}” — {{count}} foto.",
    restored_one: "{{count}} foto gravada no disco.",
    restored_other: "{{count}} fotos gravadas no disco.",
    keptExisting_one: "{{count}} arquivo já estava lá e não foi mexido.",
    keptExisting_other: "{{count}} arquivos já estavam lá e não foram mexidos.",
    relocated_one: "{{count}} foto foi encontrada com outro nome.",
    relocated_other: "{{count}} fotos foram encontradas com outros nomes.",
    missing_one:
      "{{count}} foto não está neste computador. As constatações dela aparecem; não há arquivo sobre o qual agir.",
    missing_other:
      "{{count}} fotos não estão neste computador. As constatações delas aparecem; não há arquivos sobre os quais agir.",
  },
};

export const colours = {
  red: "Vermelho",
  orange: "Laranja",
  yellow: "Amarelo",
  green: "Verde",
  turquoise: "Turquesa",
  blue: "Azul",
  violet: "Violeta",
  magenta: "Magenta",
  unknown: "Sem cor dominante",
};

export const review = {
  title: "O Vallix economizou seu tempo?",
  body: "O Vallix é feito por uma só pessoa, e uma avaliação curta é o que ajuda outras pessoas a encontrá-lo. Boa ou ruim, uma opinião sincera é bem-vinda.",
  go: "Deixar uma avaliação",
  later: "Depois",
  never: "Não perguntar de novo",
};

export const photoFilter = {
  flash: "Flash",
  bw: "Preto e branco",
  sepia: "Sépia",
  warm: "Quente",
  cool: "Frio",
  film: "Filme",
  vivid: "Vívido",
};

const pt = {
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

export default pt;
