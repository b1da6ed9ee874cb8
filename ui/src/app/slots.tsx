// Places in the results frame for the dialogs that other parts of the
// interface supply: the send, export, open-project, settings, guide and
// review dialogs.
// Each slot states what the root gives and what it expects back; until its
// component is plugged in here, it renders nothing.

import type { ThemeChoice } from "../lib/preferences";

export interface SendDialogProps {
  keptCount: number;
  onEditor: () => void;
  onFile: () => void;
  onClose: () => void;
}

export function SendDialogSlot(_props: SendDialogProps) {
  return null;
}

export interface ExportProjectDialogProps {
  threshold: number;
  suggestedName: string;
  onClose: () => void;
}

export function ExportProjectDialogSlot(_props: ExportProjectDialogProps) {
  return null;
}

export interface OpenProjectDialogProps {
  path: string;
  onClose: () => void;
  onImported: () => void;
}

export function OpenProjectDialogSlot(_props: OpenProjectDialogProps) {
  return null;
}

export interface SettingsDialogProps {
  theme: ThemeChoice;
  inResults: boolean;
  scanning: boolean;
  onTheme: (theme: ThemeChoice) => void;
  onOpenGuide: () => void;
  onCacheCleared: () => void;
  onClose: () => void;
}

export function SettingsDialogSlot(_props: SettingsDialogProps) {
  return null;
}

export interface GuideDialogProps {
  onClose: () => void;
}

export function GuideDialogSlot(_props: GuideDialogProps) {
  return null;
}

export interface ReviewPromptProps {
  onClose: () => void;
}

export function ReviewPromptSlot(_props: ReviewPromptProps) {
  return null;
}
