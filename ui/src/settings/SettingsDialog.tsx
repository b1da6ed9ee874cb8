// The settings: the cache's size and clearing it; the language, the colour
// theme and the interface size; and what the application is. The language,
// theme and size take effect at once and are remembered by their own stores;
// the dialog itself keeps nothing between openings.

import { type ReactNode, useEffect, useState, useSyncExternalStore } from "react";
import { DialogCard } from "../components/DialogCard";
import { LANGUAGES, change_language, translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { format_bytes, format_percent } from "../lib/format";
import { modifier_label } from "../lib/modifier_label";
import type { ThemeChoice } from "../lib/preferences";
import {
  type UiScaleSetting,
  set_ui_scale,
  subscribe_ui_scale,
  ui_scale_current,
  ui_scale_setting,
} from "../lib/ui_scale";
import { invoke, open_url } from "../transport";
import { type CacheUsage, cache_totals, clear_and_measure } from "./cache";
import "./settings.css";

/** The product's web site, linked from the about block. */
const WEB_SITE = { url: "https://vallix.app", label: "vallix.app" };

const THEMES: readonly ThemeChoice[] = ["auto", "light", "dark"];
const SIZES: readonly UiScaleSetting[] = ["auto", "1", "1.25", "1.5"];

export interface SettingsDialogProps {
  theme: ThemeChoice;
  onTheme: (theme: ThemeChoice) => void;
  /** A result is on screen: clearing the cache closes it. */
  inResults: boolean;
  /** A scan is running: the cache is in use and cannot be cleared. */
  scanning: boolean;
  onOpenGuide: () => void;
  /** The cache was cleared while a result was on screen. */
  onCacheCleared: () => void;
  onClose: () => void;
}

interface ChipRowProps<T extends string> {
  id: string;
  label: string;
  choices: readonly T[];
  current: T;
  name: (choice: T) => string;
  onChoose: (choice: T) => void;
}

/** A labelled row of toggle chips, the current choice pressed. */
function ChipRow<T extends string>({ id, label, choices, current, name, onChoose }: ChipRowProps<T>) {
  return (
    <div className="settings-row">
      <span className="settings-label">{label}</span>
      <div className="chips" role="group" id={id} aria-label={label}>
        {choices.map((choice) => (
          <button
            type="button"
            className="chip"
            key={choice}
            data-value={choice}
            aria-pressed={current === choice}
            onClick={() => onChoose(choice)}
          >
            {name(choice)}
          </button>
        ))}
      </div>
    </div>
  );
}

/** One titled block of the settings; the title labels the block. */
function SettingsBlock({ id, title, children }: { id: string; title: string; children: ReactNode }) {
  return (
    <section className="settings-block" aria-labelledby={id}>
      <h3 className="settings-block-title" id={id}>
        {title}
      </h3>
      {children}
    </section>
  );
}

// The zoom setting and the zoom in force as one value that changes when either does.
function scale_snapshot(): string {
  return ui_scale_setting() + " " + ui_scale_current();
}

export function SettingsDialog({
  theme,
  onTheme,
  inResults,
  scanning,
  onOpenGuide,
  onCacheCleared,
  onClose,
}: SettingsDialogProps) {
  const language = useLanguage();
  useSyncExternalStore(subscribe_ui_scale, scale_snapshot);
  const [usage, set_usage] = useState<CacheUsage | null>(null);
  const [version, set_version] = useState("");
  const [busy, set_busy] = useState(false);
  const [freed, set_freed] = useState<number | null>(null);
  const [failed, set_failed] = useState(false);

  useEffect(() => {
    let live = true;
    invoke<CacheUsage>("cache_usage").then(
      (reply) => live && set_usage(reply),
      () => {},
    );
    invoke<string>("app_version").then(
      (reply) => live && set_version(reply),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);

  const totals = cache_totals(usage);
  const size_setting = ui_scale_setting();
  const active_language = LANGUAGES.some((entry) => entry.code === language) ? language : "en";

  const clear = async () => {
    set_busy(true);
    set_failed(false);
    try {
      const outcome = await clear_and_measure();
      set_freed(outcome.freed);
      set_usage(outcome.usage);
      if (inResults) onCacheCleared();
    } catch {
      set_failed(true);
    } finally {
      set_busy(false);
    }
  };

  const title = translate("settings.title");
  const cache_note = scanning
    ? translate("settings.cache.scanning")
    : translate(inResults ? "settings.cache.closes" : "settings.cache.note");

  return (
    <DialogCard
      title={title}
      onClose={onClose}
      busy={busy}
      size="tall"
      className="settings-dialog"
      actions={
        <button type="button" className="btn" id="settings-close" disabled={busy} onClick={onClose}>
          {translate("actions.close")}
        </button>
      }
    >
      <SettingsBlock id="settings-cache-title" title={translate("settings.cache.title")}>
        <div className="settings-cache-row">
          <div className="settings-figure">
            <span className="settings-figure-size mono" id="settings-cache-size">
              {format_bytes(totals.bytes, language)}
            </span>
            <span className="settings-figure-files" id="settings-cache-files">
              {translate("settings.cache.files", { count: totals.files })}
            </span>
          </div>
          <button
            type="button"
            className="btn"
            id="settings-clear-cache"
            disabled={busy || scanning || totals.files === 0}
            onClick={clear}
          >
            {busy && <span className="spinner" aria-hidden="true" />}
            {translate(busy ? "settings.working" : "settings.cache.clear")}
          </button>
        </div>
        <p className="field-hint">{cache_note}</p>
        {freed !== null && (
          <p className="dialog-line" id="settings-cache-freed">
            {translate("settings.cache.freed", { size: format_bytes(freed, language) })}
          </p>
        )}
      </SettingsBlock>

      <SettingsBlock id="settings-look-title" title={translate("settings.look.title")}>
        <div className="settings-row">
          <label className="settings-label" htmlFor="settings-language">
            {translate("language")}
          </label>
          <select
            id="settings-language"
            className="select"
            value={active_language}
            onChange={(event) => void change_language(event.target.value)}
          >
            {LANGUAGES.map((entry) => (
              <option key={entry.code} value={entry.code} lang={entry.code}>
                {entry.label}
              </option>
            ))}
          </select>
        </div>
        <ChipRow
          id="settings-theme"
          label={translate("settings.look.theme")}
          choices={THEMES}
          current={theme}
          name={(choice) => translate("settings.look.themes." + choice)}
          onChoose={onTheme}
        />
        <ChipRow
          id="settings-size"
          label={translate("settings.look.size")}
          choices={SIZES}
          current={size_setting}
          name={(choice) =>
            choice === "auto" ? translate("settings.look.sizes.auto") : format_percent(Number(choice), language)
          }
          onChoose={set_ui_scale}
        />
        <p className="field-hint" id="settings-size-note">
          {translate("settings.look.sizeNote", {
            size: format_percent(ui_scale_current(), language),
            mod: modifier_label(),
          })}
        </p>
      </SettingsBlock>

      <SettingsBlock id="settings-about-title" title={translate("settings.about.title")}>
        <div className="settings-about">
          <p className="settings-name">
            <span className="settings-product">Vallix</span>
            {version && (
              <span className="mono settings-version" id="settings-version">
                {version}
              </span>
            )}
          </p>
          <div className="settings-links">
            <button type="button" className="link" id="settings-open-guide" onClick={onOpenGuide}>
              {translate("guide.open")}
            </button>
            <button type="button" className="link" onClick={() => void open_url(WEB_SITE.url).catch(() => {})}>
              {WEB_SITE.label}
            </button>
          </div>
        </div>
      </SettingsBlock>

      {failed && (
        <p className="error" id="settings-error">
          {translate("settings.cache.failed")}
        </p>
      )}
    </DialogCard>
  );
}
