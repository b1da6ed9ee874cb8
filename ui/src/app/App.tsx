// The page's root: the application shell with its views.
import { AppShell } from "./AppShell";

export function App() {
  return <AppShell />;
}
