import { afterEach, describe, expect, it } from "vitest";
import { memory_store } from "../lib/memory_store";
import { set_core } from "../transport";
import { fails, fake_core } from "../transport/fake_core";
import { send_to_editor } from "./send_to_editor";

afterEach(() => set_core(null));

describe("send_to_editor", () => {
  it("uses a remembered application without asking", async () => {
    const fake = fake_core({ share_to_app: () => null });
    const store = memory_store({ "vallix-share-app": "/usr/bin/gimp" });
    await expect(send_to_editor("/usr/bin/gimp", ["/p/a.jpg", "/p/b c.jpg"], undefined, store)).resolves.toEqual({
      kind: "sent",
      app: "/usr/bin/gimp",
    });
    expect(fake.calls).toEqual([["share_to_app", { appPath: "/usr/bin/gimp", paths: ["/p/a.jpg", "/p/b c.jpg"] }]]);
  });

  it("asks for one file without a filter, then remembers the choice", async () => {
    const fake = fake_core({ "shell:open_dialog": () => "/opt/editor", share_to_app: () => null });
    const store = memory_store();
    await expect(send_to_editor(null, ["/p/a.jpg"], undefined, store)).resolves.toEqual({ kind: "sent", app: "/opt/editor" });
    expect(fake.calls[0]).toEqual([
      "shell:open_dialog",
      { directory: false, multiple: false, title: "Choose an application" },
    ]);
    expect(store.data.get("vallix-share-app")).toBe("/opt/editor");
  });

  it("does nothing when the choice is cancelled", async () => {
    const fake = fake_core({ "shell:open_dialog": () => null });
    await expect(send_to_editor(null, ["/p/a.jpg"], undefined, memory_store())).resolves.toEqual({ kind: "cancelled" });
    expect(fake.names()).toEqual(["shell:open_dialog"]);
  });

  it("forgets the application when it cannot be started", async () => {
    fake_core({ share_to_app: fails("No such file or directory (os error 2)") });
    const store = memory_store({ "vallix-share-app": "/gone" });
    await expect(send_to_editor("/gone", ["/p/a.jpg"], undefined, store)).resolves.toEqual({ kind: "failed" });
    expect(store.data.has("vallix-share-app")).toBe(false);
  });
});
