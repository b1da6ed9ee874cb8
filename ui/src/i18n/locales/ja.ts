// Japanese. The language has a single plural category, so the table gives
// only the "other" form of each counted text (with the suffix or as the bare
// key, as English does) and no "_one" keys.

export const tagline = "重複と失敗写真を見つけて、それぞれいちばん良い一枚を残します。";

export const home = {
  choose: "スキャンするフォルダーを選ぶ（複数可）",
  drop: "またはフォルダーをここにドラッグ＆ドロップ",
  dropActive: "ドロップしてスキャンを開始",
  privacy: "アカウントは不要です。写真がこのコンピューターの外に出ることはありません。",
};

export const scan = {
  preparing: "ファイルを確認しています…",
  hashing: "重複を探しています…",
  sharpness: "シャープさと類似度を評価しています…",
  reviewing: "重複グループを一つずつ確認しています…",
  assembling: "結果をまとめています…",
  cancel: "停止",
  again: "{{name}} を再スキャン",
  againMany_other: "{{count}} 個のフォルダーを再スキャン",
  offlineAsk: "このコンピューターに保存されていない写真 {{count}} 枚（{{size}}）をスキップしました。",
  download: "ダウンロードして再スキャン",
  downloading: "ダウンロード中… {{done}} / {{total}}",
  stalled: "ダウンロードが止まりました。しばらくしてからもう一度お試しください。",
};

export const tabs = {
  duplicates: "重複",
  addFolders: "フォルダー",
  badshot: "失敗写真",
};

export const addFolders = {
  intro:
    "このスキャンの対象フォルダーです。追加または削除すると Vallix が再スキャンします。解析済みのファイルはそのまま再利用されます。",
  action: "フォルダーを追加",
  remove: "外す",
};

export const results = {
  summary_other: "重複グループ {{count}} 件 · {{size}} を削減できます",
  noneTitle: "重複はありません。",
  noneBody_other: "Vallix はこのフォルダーの写真 {{count}} 枚を確認しました。このしきい値で一致するものはありません。",
};

export const dup = {
  threshold: "類似度のしきい値",
};

export const group = {
  title: "グループ {{n}} / {{total}}",
  exact: "完全に同じ",
  pair: "同じショットの RAW + JPEG",
  similar: "類似 · 約 {{p}}%",
  content: "同じ写真（切り抜き・レタッチ） · 約 {{p}}%",
  kept: "残す写真",
  hint: "おすすめ：いちばん良いオリジナル（RAW、次に解像度、次にシャープさ）。別の写真をクリックすると、そちらを残します。",
  keptWhy: "{{why}}ため残します。別の写真をクリックすると、そちらを残します。",
  why: {
    raw: "RAW ファイルである",
    pixels: "画素数が多い",
    original: "大きい方のコピーはこれを拡大しただけである",
    copy: "もう一方はこれのコピーである",
    sharp: "いちばんシャープである",
    recent: "いちばん新しい",
    library: "すでにピクチャフォルダーにある",
  },
  trash_other: "{{count}} 枚をゴミ箱へ移動",
  inLibrary: "写真ライブラリ内",
};

export const blur = {
  selectAll: "すべて選択",
  clear: "選択を解除",
  trash_other: "{{count}} 枚をゴミ箱へ移動",
};

export const confirm = {
  title_other: "この {{count}} 枚の写真をゴミ箱に移動しますか？",
  body_other: "下で確認してください。ゴミ箱を空にすると {{size}} が解放されます。",
  excludeHint: "写真をクリックすると、このまとまりから外せます。",
  restoreHint_other: "{{count}} 枚をこのまとまりから外しました。もう一度クリックすると戻せます。",
  cancel: "キャンセル",
  confirm_other: "{{count}} 枚を移動",
  photosNote_other: "このうち {{count}} 枚は写真ライブラリ内にあるため、そのまま残ります。",
};

export const toast = {
  moved_other: "{{count}} 枚をゴミ箱に移動しました",
  undo: "元に戻す",
  undoInPhotos: "写真ライブラリの写真は、そのライブラリのゴミ箱から戻せます。",
};

export const actions = {
  back: "戻る",
  close: "閉じる",
};

export const error = {
  scan: "このフォルダーのスキャン中に問題が発生しました。",
  trash: "一部の写真を移動できませんでした。",
  library:
    "このフォルダーは管理された写真ライブラリです。アルバムや編集内容を損なうおそれがあるため、Vallix はこの中では作業できません。先にオリジナルを通常のフォルダーに書き出してから、そのフォルダーをスキャンしてください。",
  share: "それらの写真をそのアプリケーションで開けませんでした。",
};

export const language = "言語";

export const trash = {
  link: "ゴミ箱",
  summary_other: "ゴミ箱に {{count}} 枚 · {{size}}",
  empty: "ゴミ箱は空です。",
  emptyBody2: "ここに移動した写真は、ゴミ箱を空にするまで元に戻せます。",
  batchCount_other: "{{count}} 枚",
  restore: "元に戻す",
  back: "結果に戻る",
  emptyAction: "ゴミ箱を空にする",
  emptyTitle: "完全に削除しますか？",
  emptyBody_other: "{{count}} 枚（{{size}}）が完全に削除されます。この操作は取り消せません。",
  emptyConfirm: "完全に削除",
};

export const viewer = {
  open: "拡大表示",
  close: "閉じる",
  previous: "前へ",
  next: "次へ",
  keep: "これを残す",
  sharpness: "シャープさ",
  zoomIn: "拡大",
  zoomOut: "縮小",
  fit: "ウィンドウに合わせる",
  zoomHint: "スクロールまたはダブルクリックで拡大、ドラッグで移動",
  actual: "等倍表示",
  trash: "ゴミ箱へ移動 (⌫)",
  developed: "現像済み",
  developedHint: "この RAW ファイルにカメラが用意した画像で表示しています。保存するコピーもこの画像をもとにします。",
  crop: "切り抜き",
  cropDrag: "ドラッグして枠を移動",
  cropSmall: "この形式には小さすぎます",
  cropCentre: "はっきりした被写体が見つかりません。枠を中央に置きました。ドラッグで調整できます",
  filters: "フィルター",
  original: "オリジナル",
  saveCopy: "コピーを保存",
  saving: "保存中…",
  saved: "{{name}} として保存しました",
  reveal: "フォルダーで表示",
  saveFailed: "コピーを保存できませんでした：{{error}}",
  saveHint: "コピーはオリジナルの隣に保存され、オリジナルはそのまま残ります。",
  addLut: "LUT を追加",
  lutTile: "LUT",
  addLutHint:
    ".cube ファイル（Photoshop、DaVinci Resolve、Affinity Photo など）または編集済みの参照画像を読み込みます。Vallix はコピーを保管します。",
  removeLut: "{{name}} を Vallix から削除（元のファイルはそのまま残ります）",
  lutFailed: "{{name}}：使用できない LUT です（{{error}}）",
  presetTile: "プリセット",
  presetTitle: "Lightroom のプリセットを使う",
  presetStep1: "参照画像を保存します。すべての色が一度ずつ入っています。",
  presetSaveRef: "参照画像を保存…",
  presetStep2:
    "Lightroom で読み込んでプリセットを適用し、サイズ変更やシャープ処理をせずに、sRGB の TIFF または PNG として書き出します。",
  presetStep3: "書き出した画像をここで読み込むと、フィルターになります。",
  presetImport: "書き出した画像を読み込む…",
  presetNote:
    "引き継がれるのは色と階調の設定だけです。書き出す前に、周辺光量補正、粒子、明瞭度、部分補正をオフにしてください。",
  referenceFile: "Vallix 参照画像",
  refSaved: "保存しました：{{name}}",
  clean: "EXIF を削除",
  cleanLabel: "EXIF なし",
  cleanHint: "メタデータ（場所、日時、カメラ、シリアル番号）を含まないコピーを保存します。オリジナルはそのまま残ります。",
  cropSave: "切り抜きを保存",
  cropSaved: "切り抜いたコピー：{{name}}",
  cleanSaved: "EXIF なしのコピー：{{name}}",
  cleanFailed: "コピーを保存できませんでした：{{error}}",
};

export const guide = {
  title: "Vallix のしくみ",
  intro: "1 つのフォルダーを 2 段階で確認します。何もこのコンピューターの外には出ません。",
  scan: {
    title: "フォルダーを選ぶ",
    body: "Vallix はフォルダーとサブフォルダー内のすべての写真を読み込み、シャープさ、露出、顔を調べて、コピーやよく似た写真を見つけます。ファイルは変更されません。",
  },
  review: {
    title: "残すものを決める",
    body: "各グループで残す写真をおすすめし、その理由を示します。別の写真をクリックすればそちらを残せます。失敗写真も確認しましょう。",
  },
  trash: {
    title: "何も消えない",
    body: "手放した写真は、まず Vallix 専用のゴミ箱に入ります。ゴミ箱を空にするまでは、いつでも元に戻せます。",
  },
  privacy: "アカウントは不要です。写真がこのコンピューターの外に出ることはありません。",
  start: "わかりました",
  open: "しくみを見る",
};

export const stats = {
  tab: "概要",
  photos: "スキャンした写真",
  reclaim: "削減できる容量",
  groups: "重複グループ",
  make: "フォルダーの内訳",
  dupes: "重複グループ内",
  blurry: "ぼやけ",
  rest: "その他すべて",
  formats: "形式別",
  years: "年別",
  other: "その他",
  sharePick: "アプリケーションを選択",
  map: "撮影場所",
  mapNone: "撮影場所が記録された写真はありません。",
  mapCountries_other: "{{count}} か国",
  mapPhotos_other: "位置情報のある写真 {{count}} 枚",
  devices: "機器別",
};

export const compare = {
  photos: "枚（このグループ）",
  layout: "表示数",
  in: "拡大",
  out: "縮小",
  fit: "全体表示",
  keep: "これを残す",
  hint: "ズームはすべての枠に同時にかかります。矢印キーで移動、Enter で残す写真を決定。",
  hintPlain: "ズームはすべての枠に同時にかかります。矢印キーで移動。",
  open: "比較",
  reduced: "縮小プレビューです。元の画像を表示できませんでした。",
  unavailable: "この画像を読み込めませんでした。",
};

export const days = {
  tab: "ギャラリー",
  photos: "枚",
  selected: "{{count}} 日を選択中",
  clear: "解除",
  hint: "日付を選ぶと、「重複」と「失敗写真」のタブをその日に絞り込めます。",
  narrowed: "{{count}} 日に絞り込み中",
  undated: "日付なし",
  select: "この日を選択",
  sortLabel: "日付で並べ替え",
  sortAsc: "古い順",
  sortDesc: "新しい順",
  video: "動画",
  timeAsc: "早い順",
  timeDesc: "遅い順",
  timeSortHint: "この日の写真を撮影時刻順に並べ替えます",
  groupByColour: "色でまとめる",
  groupByDay: "日付でまとめる",
  groupHint: "日ごとではなく、色ごとに 1 枚のカードを表示します",
  includePhotos: "この日付のピクチャフォルダーも含める",
  includingPhotos: "確認中…",
  mergingPhotos: "統合中…",
  photosUnreadable: "ピクチャフォルダーを読み込めませんでした。フォルダーが存在し、読み取りの権限があるか確認してください。",
  alsoInPhotos_other: "+{{count}} 枚はピクチャにあり",
  onlyInPhotos_other: "{{count}} 枚はピクチャにあり",
  compareSelect: "選択して比較",
  compareHint: "2 枚以上の写真を選ぶ（左上の印）と、並べて比較できます。",
  compareCount_other: "{{count}} 枚を選択中",
};

export const settings = {
  title: "設定",
  working: "処理中…",
  cache: {
    title: "キャッシュ",
    files_other: "{{count}} ファイル",
    note: "サムネイルと解析結果です。次のスキャンで作り直されます。写真とゴミ箱には影響しません。",
    clear: "キャッシュを消去",
    freed: "{{size}} を解放しました。",
    failed: "一部のファイルを削除できませんでした。",
    closes: "消去すると、表示中の結果は閉じます。フォルダーはすぐに再スキャンできます。",
    scanning: "キャッシュはスキャンの完了後に消去できます。",
  },
  look: {
    title: "外観",
    theme: "テーマ",
    themes: {
      auto: "自動",
      light: "ライト",
      dark: "ダーク",
    },
    size: "表示サイズ",
    sizes: {
      auto: "自動",
    },
    sizeNote:
      "自動では、ウィンドウに合わせて表示が大きくなります。現在 {{size}}。{{mod}}+ と {{mod}}− で調整、{{mod}}0 で自動に戻ります。",
  },
  about: {
    title: "このアプリについて",
  },
};

export const badshot = {
  tab: "失敗写真",
  all: "すべて",
  blur: "ぶれ・ぼけ",
  closedEyes: "目つぶり",
  underexposed: "露出不足",
  overexposed: "露出オーバー",
  none: "失敗写真らしいものはありません。",
  confidence: "信頼度",
  high: "高",
  medium: "中",
  faces_other: "{{count}} 人の顔が該当",
};

export const project = {
  close: "閉じる",
  cancel: "キャンセル",
  password: "パスワード",
  mode: {
    project: {
      name: "判定結果のみ",
      note: "パス、日付、判定。数キロバイトです。",
    },
    thumbnails: {
      name: "プレビュー付き",
      note: "小さなプレビュー画像を加えます。写真が 1 枚もないコンピューターでもプロジェクトを見られます。",
    },
    originals: {
      name: "写真も含める",
      note: "ファイルそのものを加えます。スキャンした分と同じくらいの大きさになります。",
    },
  },
  send: {
    link: "送る",
    hint: "これらの写真やこのプロジェクトをほかの場所へ送ります",
    title: "送る",
    body: "Vallix から外へ出す方法は 2 つあります。",
    editor: {
      name: "編集アプリへ",
      note_other: "残す写真 {{count}} 枚を darktable、GIMP、RawTherapee などで開きます",
    },
    file: {
      name: ".vallix ファイルへ",
      note: "プロジェクト：見つかったもの、残すもの、必要なら写真そのもの。",
    },
  },
  export: {
    title: "このプロジェクトを書き出す",
    body: ".vallix ファイルには Vallix が見つけた内容が入ります。どの写真が重複か、どれが失敗写真か、何を残すか。どのコンピューターでも開け、どこにも送信されることはありません。",
    estimate: "{{count}} 枚 · 約 {{size}}",
    skippedLibrary_other: "写真ライブラリ内の {{count}} 枚はファイルに含まれません。",
    skippedOutside_other: "スキャンしたフォルダーの外にある {{count}} 枚はファイルに含まれません。",
    skippedUnsafe_other: "ほかのコンピューターで使えない名前の {{count}} 枚はファイルに含まれません。",
    encrypt: "パスワードで保護する",
    passwordHint:
      "パスワードは誰にも復元できません。私たちにも、あなたにもです。パスワードがなければ、ファイルは一切開けません。",
    passwordAgain: "パスワード（確認）",
    mismatch: "2 つのパスワードが一致しません。",
    go: "書き出す…",
    working: "書き込み中…",
    failed: "ファイルを書き込めませんでした。",
    doneTitle: "書き出しました",
    doneBody: "{{count}} 枚、{{size}}。",
    doneEncrypted: "ファイルは暗号化されています。設定したパスワードでのみ開けます。",
  },
  open: {
    fromHome: ".vallix プロジェクトを開く",
    title: "プロジェクトを開く",
    notAProject: "Vallix のプロジェクトファイルではありません。",
    newer: "このプロジェクトは新しいバージョンの Vallix で作成されています。開くには Vallix を更新してください。",
    findingsOnly: "判定結果のみ — 写真はこのファイルに含まれていません。",
    withThumbnails: "判定結果と小さなプレビュー。",
    withOriginals: "写真そのものがこのファイルに含まれています。",
    passwordHint: "パスワードがこのコンピューターの外に出ることはありません。",
    wrongPassword: "パスワードが違うか、ファイルが改変されています。どちらなのかを判別する方法はありません。",
    failed: "このプロジェクトを開けませんでした。",
    whereAre: "写真はどこにありますか？",
    whereAreHint:
      "省略可。Vallix は内容で写真を見分けるので、名前を変えたり移動したりしたファイルも見つかります。",
    whereTo: "写真をどこに書き込みますか？",
    whereToHint: "すでにあるファイルが上書きされることはありません。",
    chooseFolder: "フォルダーを選択…",
    go: "開く",
    working: "開いています…",
    doneBody: "「{{name}}」— {{count}} 枚。",
    restored_other: "{{count}} 枚をディスクに書き込みました。",
    keptExisting_other: "{{count}} 個のファイルはすでにあったため、そのままにしました。",
    relocated_other: "{{count}} 枚は別の名前で見つかりました。",
    missing_other: "{{count}} 枚はこのコンピューターにありません。判定結果は表示されますが、操作できるファイルはありません。",
  },
};

export const colours = {
  red: "赤",
  orange: "オレンジ",
  yellow: "黄",
  green: "緑",
  turquoise: "ターコイズ",
  blue: "青",
  violet: "紫",
  magenta: "マゼンタ",
  unknown: "主な色なし",
};

export const review = {
  title: "Vallix で時間を節約できましたか？",
  body: "Vallix はひとりで作っています。短いレビューが、ほかの人に見つけてもらうきっかけになります。良くても悪くても、率直なひとことを歓迎します。",
  go: "レビューを書く",
  later: "あとで",
  never: "今後は表示しない",
};

export const photoFilter = {
  flash: "フラッシュ",
  bw: "白黒",
  sepia: "セピア",
  warm: "暖色",
  cool: "寒色",
  film: "フィルム",
  vivid: "ビビッド",
};

const ja = {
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

export default ja;
