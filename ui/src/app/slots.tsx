// Places in the results frame for the tabs and dialogs that other parts of
// the interface supply: the Gallery and Overview tabs with the photo grid.
// Each slot states what the root gives and what it expects back; until its
// component is plugged in here, it renders nothing.

import type { DayRecord, Photo, RegroupResult } from "../lib/core_types";
import type { SortDirection } from "../duplicates/order_groups";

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
