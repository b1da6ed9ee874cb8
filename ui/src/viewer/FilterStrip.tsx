// The filter strip of the viewer: "Original", the seven presets and the
// imported LUTs as tiles, the LUT import and removal, the help for turning a
// preset of another application into a LUT, and "Save a copy".

import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { translate } from "../i18n";
import type { Photo } from "../lib/core_types";
import { path_name } from "../lib/path_name";
import { thumb_or_preview } from "../lib/thumb_or_preview";
import { useMounted } from "../lib/use_mounted";
import { error_text, file_src, invoke, open_dialog, save_dialog } from "../transport";
import type { EditingState } from "./viewer_types";
import { type Lut, css_filter, filter_display_name, is_lut, presets } from "./presets";

export interface FilterStripProps {
  photo: Photo;
  detail: string;
  saveFile: string;
  ready: boolean;
  editing: EditingState;
  setEditing: (patch: Partial<EditingState>) => void;
  onSaved: (photo: Photo, path: string) => void;
}

const TILE_PREVIEW = 240;

export function FilterStrip({ photo, saveFile, ready, editing, setEditing, onSaved }: FilterStripProps) {
  const tile_source = thumb_or_preview(photo);
  const [tiles, set_tiles] = useState<Record<string, string>>({});
  const [result, set_result] = useState<{ path: string } | { error: string } | null>(null);
  const [message, set_message] = useState<string | null>(null);
  const [saving, set_saving] = useState(false);
  const [reference, set_reference] = useState<string | null>(null);
  const choices = useRef<HTMLDivElement | null>(null);
  const live = useMounted();

  const fetch_luts = () =>
    invoke<Lut[]>("list_luts").then(
      (luts) => live.current && setEditing({ luts }),
      () => {},
    );
  useEffect(() => {
    void fetch_luts();
    // Once per opening of the strip.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // Core-rendered tiles: the flash preset and every LUT, all asked together.
  const lut_ids = editing.luts.map((lut) => lut.id).join("\n");
  useEffect(() => {
    let current = true;
    const ids = [...presets.filter((preset) => preset.flash).map((preset) => preset.id), ...(lut_ids ? lut_ids.split("\n") : [])];
    for (const id of ids) {
      invoke<string>("filter_preview", { file: tile_source, filter: id, max: TILE_PREVIEW }).then(
        (path) => current && set_tiles((old) => ({ ...old, [id + "\n" + tile_source]: path })),
        () => {},
      );
    }
    return () => {
      current = false;
    };
  }, [tile_source, lut_ids]);

  // The selected tile stays in sight.
  useLayoutEffect(() => {
    choices.current?.querySelector(".filter-tile.on")?.scrollIntoView({ block: "nearest", inline: "nearest" });
  }, [editing.filter, editing.luts, message]);

  // A vertical wheel scrolls the tiles sideways when they overflow.
  useEffect(() => {
    const node = choices.current;
    if (!node) return;
    const on_wheel = (event: WheelEvent) => {
      if (node.scrollWidth <= node.clientWidth || Math.abs(event.deltaY) <= Math.abs(event.deltaX)) return;
      event.preventDefault();
      event.stopPropagation();
      node.scrollLeft += event.deltaY;
    };
    node.addEventListener("wheel", on_wheel, { passive: false });
    return () => node.removeEventListener("wheel", on_wheel);
  }, []);

  const choose = (id: string | null) => {
    setEditing({ filter: id });
    set_result(null);
    set_message(null);
  };

  const remove = async (id: string) => {
    try {
      await invoke("remove_lut", { id });
    } catch (error) {
      if (live.current) set_message(error_text(error));
    }
    if (editing.filter === id) setEditing({ filter: null });
    await fetch_luts();
  };

  const import_luts = async (from_help: boolean) => {
    set_message(null);
    const filter = from_help
      ? { name: translate("viewer.referenceFile"), extensions: ["tif", "tiff", "png", "jpg", "jpeg"] }
      : { name: "LUT (.cube)", extensions: ["cube", "tif", "tiff", "png", "jpg", "jpeg"] };
    const chosen = await open_dialog({ multiple: true, filters: [filter] }).catch(() => null);
    if (!chosen || chosen.length === 0) return;
    let imported: string | null = null;
    const failures: string[] = [];
    for (const path of chosen) {
      try {
        imported = (await invoke<Lut>("import_lut", { path })).id;
      } catch (error) {
        failures.push(translate("viewer.lutFailed", { name: path_name(path), error: error_text(error) }));
      }
    }
    await fetch_luts();
    if (!live.current) return;
    if (imported) {
      setEditing({ filter: imported, help_open: false });
      set_result(null);
    }
    if (failures.length > 0) set_message(failures.join(" · "));
  };

  const save_reference = async () => {
    set_message(null);
    const dest = await save_dialog({
      defaultPath: translate("viewer.referenceFile") + ".png",
      filters: [{ name: "PNG", extensions: ["png"] }],
    }).catch(() => null);
    if (!dest) return;
    try {
      await invoke("save_lut_reference", { dest });
      if (live.current) set_reference(dest);
    } catch (error) {
      if (live.current) set_message(error_text(error));
    }
  };

  const save_copy = async () => {
    const id = editing.filter;
    if (id === null) return;
    const label = filter_display_name(id, editing.luts);
    set_result(null);
    set_message(null);
    set_saving(true);
    try {
      const path = await invoke<string>("save_filtered", { path: photo.path, file: saveFile, filter: id, label, dest: null });
      onSaved(photo, path);
      if (live.current) set_result({ path });
    } catch (error) {
      if (live.current) set_result({ error: error_text(error) });
    } finally {
      if (live.current) set_saving(false);
    }
  };

  const tile_picture = (id: string | null) => {
    const rendered = id === null ? undefined : tiles[id + "\n" + tile_source];
    if (rendered) return <img src={file_src(rendered)} alt="" draggable={false} />;
    const style = id === null ? undefined : is_lut(id) ? { opacity: 0.45 } : { filter: css_filter(id) };
    return <img src={file_src(tile_source)} alt="" draggable={false} style={style} />;
  };

  const tile = (id: string | null, name: string, lut?: Lut) => (
    <div key={id ?? "original"} className="filter-tile-wrap">
      <button
        type="button"
        className={editing.filter === id ? "filter-tile on" : "filter-tile"}
        aria-pressed={editing.filter === id}
        title={lut ? name : undefined}
        onClick={() => choose(id)}
      >
        <span className="tile-picture">{tile_picture(id)}</span>
        <span className="tile-name">{name}</span>
      </button>
      {lut && (
        <button
          type="button"
          className="tile-remove on-hover"
          aria-label={translate("viewer.removeLut", { name })}
          title={translate("viewer.removeLut", { name })}
          onClick={() => void remove(lut.id)}
        >
          ×
        </button>
      )}
    </div>
  );

  return (
    <section className="filter-strip">
      {editing.help_open && (
        <div className="preset-help">
          <header>
            <h2>{translate("viewer.presetTitle")}</h2>
            <button type="button" className="note-close" aria-label={translate("actions.close")} onClick={() => setEditing({ help_open: false })}>
              ×
            </button>
          </header>
          <ol>
            <li>
              {translate("viewer.presetStep1")}{" "}
              <button type="button" className="btn small lb-btn" onClick={() => void save_reference()}>
                {translate("viewer.presetSaveRef")}
              </button>
              {reference && (
                <span className="reference-saved">
                  {translate("viewer.refSaved", { name: path_name(reference) })}{" "}
                  <button type="button" className="link" onClick={() => invoke("reveal_file", { path: reference }).catch(() => {})}>
                    {translate("viewer.reveal")}
                  </button>
                </span>
              )}
            </li>
            <li>{translate("viewer.presetStep2")}</li>
            <li>
              {translate("viewer.presetStep3")}{" "}
              <button type="button" className="btn small lb-btn" onClick={() => void import_luts(true)}>
                {translate("viewer.presetImport")}
              </button>
            </li>
          </ol>
          <p className="preset-note">{translate("viewer.presetNote")}</p>
        </div>
      )}
      <div className="strip-row">
        <div className="filter-choices" ref={choices}>
          {tile(null, translate("viewer.original"))}
          {presets.map((preset) => tile(preset.id, translate("photoFilter." + preset.id)))}
          {editing.luts.map((lut) => tile(lut.id, lut.name, lut))}
        </div>
        <div className="strip-tools">
          <button type="button" className="filter-tile tool" title={translate("viewer.addLutHint")} onClick={() => void import_luts(false)}>
            <span className="tile-picture plus" aria-label={translate("viewer.addLut")}>
              +
            </span>
            <span className="tile-name">{translate("viewer.lutTile")}</span>
          </button>
          <button
            type="button"
            className={editing.help_open ? "filter-tile tool on" : "filter-tile tool"}
            title={translate("viewer.presetTitle")}
            onClick={() => setEditing({ help_open: !editing.help_open })}
          >
            <span className="tile-picture plus">?</span>
            <span className="tile-name">{translate("viewer.presetTile")}</span>
          </button>
        </div>
        <div className="strip-save">
          <button
            type="button"
            className="btn small primary save-filtered"
            title={translate("viewer.saveHint")}
            disabled={editing.filter === null || saving || !ready}
            onClick={() => void save_copy()}
          >
            {translate(saving ? "viewer.saving" : "viewer.saveCopy")}
          </button>
          {result && "path" in result && (
            <span className="save-result">
              <span className="saved-name">{translate("viewer.saved", { name: path_name(result.path) })}</span>
              <button type="button" className="link" onClick={() => invoke("reveal_file", { path: result.path }).catch(() => {})}>
                {translate("viewer.reveal")}
              </button>
            </span>
          )}
          {result && "error" in result && (
            <span className="error save-result" title={result.error}>
              {translate("viewer.saveFailed", { error: result.error })}
            </span>
          )}
        </div>
      </div>
      {message && <p className="error lut-message">{message}</p>}
    </section>
  );
}
