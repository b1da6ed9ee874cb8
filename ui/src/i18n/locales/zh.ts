// Simplified Chinese (also shown for zh-TW and zh-HK). The language has a
// single plural category, so the table gives only the "other" form of each
// counted text (with the suffix or as the bare key, as English does) and no
// "_one" keys.

export const tagline = "找出重复照片和废片，每组只留最好的一张。";

export const home = {
  choose: "选择一个或多个要扫描的文件夹",
  drop: "或将文件夹拖放到这里",
  dropActive: "松开即开始扫描",
  privacy: "无需账户。你的照片永远不会离开这台电脑。",
};

export const scan = {
  preparing: "正在索引文件…",
  hashing: "正在查找重复照片…",
  sharpness: "正在评估清晰度和相似度…",
  reviewing: "正在逐个检查重复组…",
  assembling: "正在汇总结果…",
  cancel: "停止",
  again: "重新扫描 {{name}}",
  againMany_other: "重新扫描 {{count}} 个文件夹",
  offlineAsk: "已跳过 {{count}} 张未存储在这台电脑上的照片（{{size}}）。",
  download: "下载并重新扫描",
  downloading: "正在下载… {{done}} / {{total}}",
  stalled: "下载已停止。请稍后再试。",
};

export const tabs = {
  duplicates: "重复",
  addFolders: "文件夹",
  badshot: "废片",
};

export const addFolders = {
  intro: "本次扫描包含的文件夹。添加或移除一个后，Vallix 会重新扫描，已分析过的内容会直接沿用。",
  action: "添加文件夹",
  remove: "移除",
};

export const results = {
  summary_other: "{{count}} 个重复组 · 可释放 {{size}}",
  noneTitle: "没有重复照片。",
  noneBody_other: "Vallix 检查了此文件夹中的 {{count}} 张照片：在此阈值下没有匹配项。",
};

export const dup = {
  threshold: "相似度阈值",
};

export const group = {
  title: "第 {{n}} 组，共 {{total}} 组",
  exact: "完全相同",
  pair: "同一张照片的 RAW + JPEG",
  similar: "相似 · 约 {{p}}%",
  content: "同一张照片，经过裁剪或修饰 · 约 {{p}}%",
  kept: "保留",
  hint: "建议：保留最好的原片——先看 RAW，再看分辨率，再看清晰度。点击另一张照片即可改为保留它。",
  keptWhy: "保留原因：{{why}}。点击另一张照片即可改为保留它。",
  why: {
    raw: "它是 RAW 文件",
    pixels: "它的像素更多",
    original: "较大的那张只是它的放大版",
    copy: "另一张是它的副本",
    sharp: "它最清晰",
    recent: "它最新",
    library: "它已在“图片”文件夹中",
  },
  trash_other: "将 {{count}} 张照片移到回收站",
  inLibrary: "位于照片图库中",
};

export const blur = {
  selectAll: "全选",
  clear: "清除选择",
  trash_other: "将 {{count}} 张照片移到回收站",
};

export const confirm = {
  title_other: "将这 {{count}} 张照片移到回收站？",
  body_other: "请在下方确认。清空回收站后将释放 {{size}}。",
  excludeHint: "点击任意照片即可将它移出这一批。",
  restoreHint_other: "已将 {{count}} 张照片移出这一批。再次点击即可放回。",
  cancel: "取消",
  confirm_other: "移动 {{count}} 张照片",
  photosNote_other: "其中 {{count}} 张照片属于照片图库，将保留在原处。",
};

export const toast = {
  moved_other: "已将 {{count}} 张照片移到回收站",
  undo: "撤销",
  undoInPhotos: "照片图库中的照片需从该图库自己的回收站中恢复。",
};

export const actions = {
  back: "返回",
  close: "关闭",
};

export const error = {
  scan: "扫描此文件夹时出了问题。",
  trash: "有些照片无法移动。",
  library:
    "该文件夹是受管理的照片图库。Vallix 在其中工作可能会损坏你的相册和编辑，因此无法处理。请先将原片导出到普通文件夹，再扫描那个文件夹。",
  share: "无法用该应用程序打开这些照片。",
};

export const language = "语言";

export const trash = {
  link: "回收站",
  summary_other: "回收站中有 {{count}} 张照片 · {{size}}",
  empty: "回收站是空的。",
  emptyBody2: "移到这里的照片在清空回收站之前都可以恢复。",
  batchCount_other: "{{count}} 张照片",
  restore: "放回原处",
  back: "返回结果",
  emptyAction: "清空回收站",
  emptyTitle: "永久删除？",
  emptyBody_other: "{{count}} 张照片（{{size}}）将被永久删除。此操作无法撤销。",
  emptyConfirm: "永久删除",
};

export const viewer = {
  open: "放大查看",
  close: "关闭",
  previous: "上一张",
  next: "下一张",
  keep: "保留这张",
  sharpness: "清晰度",
  zoomIn: "放大",
  zoomOut: "缩小",
  fit: "适合窗口",
  zoomHint: "滚动或双击缩放，拖动平移",
  actual: "实际像素",
  trash: "移到回收站 (⌫)",
  developed: "相机渲染",
  developedHint: "显示的是相机为此 RAW 文件生成的图像。保存的副本也以它为基础。",
  crop: "裁剪",
  cropDrag: "拖动以移动取景框",
  cropSmall: "对此格式来说太小",
  cropCentre: "未找到明显主体：取景框已居中，可拖动调整",
  filters: "滤镜",
  original: "原图",
  saveCopy: "保存副本",
  saving: "正在保存…",
  saved: "已另存为 {{name}}",
  reveal: "在文件夹中显示",
  saveFailed: "无法保存副本：{{error}}",
  saveHint: "副本会保存在原图旁边，原图保持不变。",
  addLut: "添加 LUT",
  lutTile: "LUT",
  addLutHint: "导入 .cube 文件（Photoshop、DaVinci Resolve、Affinity Photo…）或编辑过的参考图像。Vallix 会保留一份副本。",
  removeLut: "从 Vallix 中移除 {{name}}（原始文件保留在原处）",
  lutFailed: "{{name}}：不是可用的 LUT（{{error}}）",
  presetTile: "预设",
  presetTitle: "使用 Lightroom 预设",
  presetStep1: "保存参考图像：每种颜色各出现一次。",
  presetSaveRef: "保存参考图像…",
  presetStep2: "在 Lightroom 中导入它，应用你的预设，然后以 sRGB 导出为 TIFF 或 PNG，不要调整大小，也不要锐化。",
  presetStep3: "在这里导入导出的图像：它会变成一个滤镜。",
  presetImport: "导入导出的图像…",
  presetNote: "只有颜色和色调设置会被保留。导出前请关闭暗角、颗粒、清晰度和局部调整。",
  referenceFile: "Vallix 参考图像",
  refSaved: "已保存：{{name}}",
  clean: "移除 EXIF",
  cleanLabel: "无 EXIF",
  cleanHint: "保存一份不含元数据（地点、日期、相机、序列号）的副本。原图保持不变。",
  cropSave: "保存裁剪",
  cropSaved: "裁剪后的副本：{{name}}",
  cleanSaved: "无 EXIF 的副本：{{name}}",
  cleanFailed: "无法保存副本：{{error}}",
};

export const guide = {
  title: "Vallix 如何工作",
  intro: "对一个文件夹分两步处理，任何内容都不会离开这台电脑。",
  scan: {
    title: "选择文件夹",
    body: "Vallix 会读取文件夹及其子文件夹中的每张照片，测量清晰度、曝光和人脸，并找出副本和近似副本。你的文件不会被修改。",
  },
  review: {
    title: "决定保留什么",
    body: "每个组都会建议保留哪张照片并说明原因。点击另一张即可改为保留它，也别忘了看看废片。",
  },
  trash: {
    title: "什么都不会消失",
    body: "你舍弃的照片会先进入 Vallix 自己的回收站。在清空回收站之前，随时都可以放回原处。",
  },
  privacy: "无需账户。你的照片永远不会离开这台电脑。",
  start: "知道了",
  open: "工作原理",
};

export const stats = {
  tab: "概览",
  photos: "已扫描照片",
  reclaim: "可释放空间",
  groups: "重复组",
  make: "文件夹的构成",
  dupes: "在重复组中",
  blurry: "模糊",
  rest: "其余全部",
  formats: "按格式",
  years: "按年份",
  other: "其他",
  sharePick: "选择应用程序",
  map: "拍摄地点",
  mapNone: "这些照片都没有记录拍摄地点。",
  mapCountries_other: "{{count}} 个国家/地区",
  mapPhotos_other: "{{count}} 张有位置的照片",
  devices: "按设备",
};

export const compare = {
  photos: "张（本组）",
  layout: "窗格",
  in: "放大",
  out: "缩小",
  fit: "适合",
  keep: "保留这张",
  hint: "缩放会同时作用于所有窗格。方向键切换，Enter 键保留。",
  hintPlain: "缩放会同时作用于所有窗格。方向键切换。",
  open: "比较",
  reduced: "缩小的预览：无法显示完整图像。",
  unavailable: "无法加载此图像。",
};

export const days = {
  tab: "图库",
  photos: "张照片",
  selected: "已选择 {{count}} 天",
  clear: "清除",
  hint: "选择一天或多天，可将“重复”和“废片”标签页限定在这些日期。",
  narrowed: "已限定为 {{count}} 天",
  undated: "无日期",
  select: "选择这一天",
  sortLabel: "按日期排序",
  sortAsc: "最早的在前",
  sortDesc: "最新的在前",
  video: "视频",
  timeAsc: "时间早的在前",
  timeDesc: "时间晚的在前",
  timeSortHint: "按拍摄时间对当天的照片排序",
  groupByColour: "按颜色分组",
  groupByDay: "按日期分组",
  groupHint: "每种颜色显示一张卡片，而不是每天一张",
  includePhotos: "包含这些日期的“图片”文件夹",
  includingPhotos: "正在检查…",
  mergingPhotos: "正在合并…",
  photosUnreadable: "无法读取“图片”文件夹。请检查它是否存在，以及它的权限是否允许你读取。",
  alsoInPhotos_other: "+{{count}} 张已在“图片”中",
  onlyInPhotos_other: "{{count}} 张照片已在“图片”中",
  compareSelect: "选择以比较",
  compareHint: "选择两张或更多照片（左上角的标记），即可并排比较。",
  compareCount_other: "已选择 {{count}} 张照片",
};

export const settings = {
  title: "设置",
  working: "正在处理…",
  cache: {
    title: "缓存",
    files_other: "{{count}} 个文件",
    note: "缩略图和分析结果，会在下次扫描时重新生成。照片和回收站不受影响。",
    clear: "清除缓存",
    freed: "已释放 {{size}}。",
    failed: "有些文件无法删除。",
    closes: "清除缓存会关闭屏幕上的结果。文件夹可以立即重新扫描。",
    scanning: "扫描完成后即可清除缓存。",
  },
  look: {
    title: "外观",
    theme: "主题",
    themes: {
      auto: "自动",
      light: "浅色",
      dark: "深色",
    },
    size: "界面大小",
    sizes: {
      auto: "自动",
    },
    sizeNote: "选择自动时，界面会随窗口变大。当前为 {{size}}。{{mod}}+ 和 {{mod}}− 调整，{{mod}}0 恢复自动。",
  },
  about: {
    title: "关于",
  },
};

export const badshot = {
  tab: "废片",
  all: "全部",
  blur: "模糊",
  closedEyes: "闭眼",
  underexposed: "曝光不足",
  overexposed: "曝光过度",
  none: "这里没有看起来像废片的照片。",
  confidence: "置信度",
  high: "高",
  medium: "中",
  faces_other: "{{count}} 张人脸受影响",
};

export const project = {
  close: "关闭",
  cancel: "取消",
  password: "密码",
  mode: {
    project: {
      name: "仅结论",
      note: "路径、日期和判定结果。只有几 KB。",
    },
    thumbnails: {
      name: "含预览",
      note: "加入小尺寸预览图，这样在没有任何原照片的电脑上也能查看项目。",
    },
    originals: {
      name: "含照片",
      note: "加入文件本身。大小与你扫描的内容相当。",
    },
  },
  send: {
    link: "发送",
    hint: "将这些照片或此项目发送到别处",
    title: "发送",
    body: "让内容离开 Vallix 的两种方式。",
    editor: {
      name: "发送到编辑器",
      note_other: "在 darktable、GIMP、RawTherapee 等应用中打开你保留的 {{count}} 张照片",
    },
    file: {
      name: "保存为 .vallix 文件",
      note: "项目：找到了什么、保留什么，如有需要还包括照片本身。",
    },
  },
  export: {
    title: "导出此项目",
    body: ".vallix 文件保存 Vallix 的发现：哪些照片是重复的，哪些是废片，保留哪些。它可以在任何电脑上打开，也不会被发送到任何地方。",
    estimate: "{{count}} 张照片 · 约 {{size}}",
    skippedLibrary_other: "照片图库中的 {{count}} 张照片不会包含在文件中。",
    skippedOutside_other: "位于已扫描文件夹之外的 {{count}} 张照片不会包含在文件中。",
    skippedUnsafe_other: "名称无法在其他电脑上使用的 {{count}} 张照片不会包含在文件中。",
    encrypt: "用密码保护",
    passwordHint: "密码无法找回——我们不能，你也不能。没有密码，文件将完全无法打开。",
    passwordAgain: "再次输入密码",
    mismatch: "两次输入的密码不一致。",
    go: "导出…",
    working: "正在写入…",
    failed: "无法写入文件。",
    doneTitle: "已导出",
    doneBody: "{{count}} 张照片，{{size}}。",
    doneEncrypted: "文件已加密。只有使用你设置的密码才能打开。",
  },
  open: {
    fromHome: "打开 .vallix 项目",
    title: "打开项目",
    notAProject: "这不是 Vallix 项目文件。",
    newer: "此项目由更新版本的 Vallix 创建。请更新 Vallix 后再打开。",
    findingsOnly: "仅结论——照片不在此文件中。",
    withThumbnails: "结论和小尺寸预览。",
    withOriginals: "照片本身就在此文件中。",
    passwordHint: "密码永远不会离开这台电脑。",
    wrongPassword: "密码错误，或文件已被篡改。无法判断是哪一种。",
    failed: "无法打开此项目。",
    whereAre: "照片在哪里？",
    whereAreHint: "可选。Vallix 按内容识别照片，所以即使文件被重命名或移动过也能找到。",
    whereTo: "照片要写入到哪里？",
    whereToHint: "已存在的文件绝不会被覆盖。",
    chooseFolder: "选择文件夹…",
    go: "打开",
    working: "正在打开…",
    doneBody: "“{{name}}”——{{count}} 张照片。",
    restored_other: "已将 {{count}} 张照片写入磁盘。",
    keptExisting_other: "{{count}} 个文件已存在，未做改动。",
    relocated_other: "{{count}} 张照片以其他名称找到。",
    missing_other: "{{count}} 张照片不在这台电脑上。会显示它们的结论，但没有可操作的文件。",
  },
};

export const colours = {
  red: "红色",
  orange: "橙色",
  yellow: "黄色",
  green: "绿色",
  turquoise: "青绿色",
  blue: "蓝色",
  violet: "紫色",
  magenta: "品红色",
  unknown: "无主色",
};

export const review = {
  title: "Vallix 帮你节省时间了吗？",
  body: "Vallix 由一个人制作，一条简短的评价就能帮助更多人发现它。无论好坏，真诚的评价都受欢迎。",
  go: "写评价",
  later: "以后再说",
  never: "不再询问",
};

export const photoFilter = {
  flash: "闪光",
  bw: "黑白",
  sepia: "怀旧",
  warm: "暖色",
  cool: "冷色",
  film: "胶片",
  vivid: "鲜艳",
};

const zh = {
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

export default zh;
