// Places in the results frame for the tabs and dialogs that other parts of
// the interface supply: the Gallery and Overview tabs with the photo grid,
// and the send, export, open-project, settings, guide and review dialogs.
// Each slot states what the root gives and what it expects back; until its
// component is plugged in here, it renders nothing.

import type { DayRecord, Photo, RegroupResult } from "../lib/core_types";
import type { SortDirection } from "../duplicates/order_groups";
import type { ThemeChoice } from "../lib/preferences";

export interface GalleryTabProps {
  days: DayRecord[];
  libraryDays: DayRecord[];
  hasLibrary: boolean;
  libraryIncluded: boolean;
  libraryLoading: boolean;
  libraryPhase: "reading" | "merging" | null;
  libraryError: boolean;
  photos: Photo[];
  selectedDays: string[];
  onIncludeLibrary: () => void;
  onOpenDay: (key: string) => void;
  onOpenColour: (bucket: string, photos: Photo[]) => void;
  onToggleDay: (key: string) => void;
  onClearDays: () => void;
}

export function GalleryTabSlot(_props: GalleryTabProps) {
  return null;
}

export interface OverviewTabProps {
  result: RegroupResult;
  blurThreshold: number;
}

export function OverviewTabSlot(_props: OverviewTabProps) {
  return null;
}

export interface PhotoGridDialogProps {
  title: string;
  photos: Photo[];
  order: SortDirection;
  colourSorted: boolean;
  paused: boolean;
  onOrder: (order: SortDirection) => void;
  onSelect: (position: number, photos: Photo[]) => void;
  onCompare: (photos: Photo[]) => void;
  onClose: () => void;
}

export function PhotoGridDialogSlot(_props: PhotoGridDialogProps) {
  return null;
}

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
