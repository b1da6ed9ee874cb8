#!/usr/bin/env python3
"""An independent writer and reader of project files, for the
cross-implementation tests. It shares no code with the C++ core: CBOR is
decoded with cbor2, encoded by the few lines below (fixed key order, shortest
heads, shortest exact floats), sealing uses PyNaCl and argon2-cffi.

  project_file.py write DESCRIPTION.json OUT [PASSWORD]
  project_file.py read FILE [PASSWORD]      (prints the description)

A description is the manifest as JSON, with each entry's `extra` and
`bad_shot` as the hex of their CBOR, plus "blobs" (hex) and "flags"."""
import hashlib
import json
import os
import struct
import sys
import zlib

import cbor2
from argon2.low_level import Type, hash_secret_raw
from nacl.bindings import (crypto_aead_xchacha20poly1305_ietf_decrypt,
                           crypto_aead_xchacha20poly1305_ietf_encrypt)

FRAME = 1 << 20


def head(major, n):
    if n < 24:
        return bytes([major << 5 | n])
    for info, size in ((24, 1), (25, 2), (26, 4), (27, 8)):
        if n < 1 << (8 * size):
            return bytes([major << 5 | info]) + n.to_bytes(size, "big")
    raise ValueError(n)


def enc_float(v):
    bits = struct.pack(">d", v)
    for code, fmt in ((0xF9, ">e"), (0xFA, ">f")):
        try:
            packed = struct.pack(fmt, v)
        except OverflowError:
            continue
        if struct.pack(">d", struct.unpack(fmt, packed)[0]) == bits:
            return bytes([code]) + packed
    return b"\xfb" + bits


def enc(v):
    """Encodes a decoded value; dict order is kept (never sorted)."""
    if v is None:
        return b"\xf6"
    if v is True:
        return b"\xf5"
    if v is False:
        return b"\xf4"
    if isinstance(v, int):
        return head(0, v) if v >= 0 else head(1, -1 - v)
    if isinstance(v, float):
        return enc_float(v)
    if isinstance(v, str):
        b = v.encode()
        return head(3, len(b)) + b
    if isinstance(v, (bytes, bytearray)):
        return head(2, len(v)) + bytes(v)
    if isinstance(v, list):
        return head(4, len(v)) + b"".join(enc(x) for x in v)
    if isinstance(v, dict):
        return head(5, len(v)) + b"".join(enc(k) + enc(x) for k, x in v.items())
    raise TypeError(type(v))


ENTRY_KEYS = ["root", "path", "size", "sha", "phash", "taken", "blur", "bad_shot", "extra", "kept",
              "thumbnail", "original"]


def manifest_from_description(d):
    entries = []
    for e in d["entries"]:
        out = {}
        for k in ENTRY_KEYS:
            v = e.get(k)
            if k in ("extra", "bad_shot") and v is not None:
                v = cbor2.loads(bytes.fromhex(v))
            out[k] = v
        entries.append(out)
    s = d["settings"]
    return {
        "name": d["name"], "created": d["created"],
        "settings": {"similarity_threshold": s["similarity_threshold"],
                     "blur_threshold": float(s["blur_threshold"]), "face_threshold": float(s["face_threshold"])},
        "roots": d["roots"], "entries": entries,
        "groups": [{"members": g["members"], "suggested": g["suggested"], "kind": g["kind"]} for g in d["groups"]],
    }


def description_from_manifest(m, blobs, flags):
    entries = []
    for e in m["entries"]:
        out = {}
        for k in ENTRY_KEYS:
            v = e.get(k)
            if k in ("extra", "bad_shot") and v is not None:
                v = enc(v).hex()
            out[k] = v
        entries.append(out)
    return {"name": m["name"], "created": m["created"], "settings": m["settings"], "roots": m["roots"],
            "entries": entries, "groups": m["groups"], "blobs": [b.hex() for b in blobs], "flags": flags}


def nonce(prefix, counter, last):
    return prefix + counter.to_bytes(4, "big") + (b"\x01" if last else b"\x00")


def derive(password, kdf):
    return hash_secret_raw(password, kdf["salt"], time_cost=kdf["t"], memory_cost=kdf["m_kib"],
                           parallelism=kdf["p"], hash_len=32, type=Type.ID, version=19)


def write(description_path, out_path, password=None):
    d = json.load(open(description_path))
    manifest = zlib.compressobj(6, zlib.DEFLATED, -15)
    stored = manifest.compress(enc(manifest_from_description(d))) + manifest.flush()
    blobs = [bytes.fromhex(b) for b in d["blobs"]]
    body = struct.pack("<Q", len(stored)) + stored
    for b in blobs:
        body += struct.pack("<Q", len(b)) + b
    flags = d.get("flags", 0) & 6
    kdf = None
    if password is not None:
        flags |= 1
        kdf = {"algorithm": 1, "m_kib": 131072, "t": 3, "p": 1, "salt": os.urandom(16), "nonce": os.urandom(19)}
    digest = bytes(32) if kdf else hashlib.sha256(body).digest()
    header = enc({"flags": flags, "compression": "Deflate", "kdf": kdf, "frame_len": FRAME,
                  "manifest_len": len(stored), "blob_count": len(blobs), "body_len": len(body), "digest": digest})
    prefix = b"VALLIX\x1a\x00" + struct.pack("<HI", 1, len(header)) + header
    out = bytearray(prefix)
    if kdf is None:
        out += body
    else:
        key = derive(password.encode(), kdf)
        frames = [body[i:i + FRAME] for i in range(0, len(body), FRAME)]
        for i, f in enumerate(frames):
            out += crypto_aead_xchacha20poly1305_ietf_encrypt(f, prefix, nonce(kdf["nonce"], i, i == len(frames) - 1),
                                                               key)
    open(out_path, "wb").write(out)


def read(path, password=None):
    data = open(path, "rb").read()
    if data[:8] != b"VALLIX\x1a\x00":
        raise SystemExit("not a project file")
    version, hlen = struct.unpack("<HI", data[8:14])
    header = cbor2.loads(data[14:14 + hlen])
    rest = data[14 + hlen:]
    if header["flags"] & 1:
        key = derive(password.encode(), header["kdf"])
        frame = header["frame_len"]
        count = -(-header["body_len"] // frame)
        body = b""
        at = 0
        for i in range(count):
            size = frame + 16 if i < count - 1 else len(rest) - at
            body += crypto_aead_xchacha20poly1305_ietf_decrypt(rest[at:at + size], data[:14 + hlen],
                                                               nonce(header["kdf"]["nonce"], i, i == count - 1), key)
            at += size
    else:
        body = rest
        if hashlib.sha256(body).digest() != header["digest"]:
            raise SystemExit("digest mismatch")
    mlen = struct.unpack("<Q", body[:8])[0]
    manifest = cbor2.loads(zlib.decompress(body[8:8 + mlen], -15))
    at = 8 + mlen
    blobs = []
    for _ in range(header["blob_count"]):
        n = struct.unpack("<Q", body[at:at + 8])[0]
        blobs.append(body[at + 8:at + 8 + n])
        at += 8 + n
    if at != len(body):
        raise SystemExit("trailing data")
    json.dump(description_from_manifest(manifest, blobs, header["flags"]), sys.stdout)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    else:
        read(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
