#!/usr/bin/env python3
"""Checks what tools/make-artifacts.sh made against the artifacts themselves: the sums, the zip's
contents, and every manifest field a package manager acts on (version, download, hash, installer
kind and switches, the uninstall key's name, Scoop's removal of "Start with Windows").
    check-artifacts.py ARTIFACT_DIR VERSION PROGRAM_EXE
Prints one line per failed check and exits 1 when there was any."""
import hashlib
import json
import os
import sys
import zipfile

import yaml

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def sha256(path):
    with open(path, "rb") as source:
        return hashlib.sha256(source.read()).hexdigest()


def load_yaml(path):
    with open(path, encoding="utf-8") as source:
        return yaml.safe_load(source)


def main():
    out, version, program = sys.argv[1:4]
    setup = f"Tonelatch-{version}-setup.exe"
    portable = f"Tonelatch-{version}-portable.zip"
    for name in (setup, portable, "SHA256SUMS"):
        check(os.path.isfile(os.path.join(out, name)), f"{name} is missing")
    if failures:
        return
    hashes = {name: sha256(os.path.join(out, name)) for name in (setup, portable)}

    with open(os.path.join(out, "SHA256SUMS"), encoding="ascii") as sums:
        listed = {}
        for line in sums.read().splitlines():
            digest, _, name = line.partition("  ")
            listed[name] = digest
    check(listed == hashes, f"SHA256SUMS says {listed}, the files hash to {hashes}")

    with zipfile.ZipFile(os.path.join(out, portable)) as archive:
        check(sorted(archive.namelist()) == ["README.txt", "Tonelatch.exe"],
              f"the zip holds {archive.namelist()}")
        with open(program, "rb") as source:
            check(archive.read("Tonelatch.exe") == source.read(), "the zip's Tonelatch.exe is not the release")

    folder = os.path.join(out, "winget", "manifests", "q", "Quillmere", "Tonelatch", version)
    base = os.path.join(folder, "Quillmere.Tonelatch")
    files = {kind: f"{base}{suffix}.yaml" for kind, suffix in
             (("version", ""), ("installer", ".installer"), ("defaultLocale", ".locale.en-US"))}
    check(sorted(os.listdir(folder)) == sorted(os.path.basename(f) for f in files.values()),
          f"winget's folder holds {os.listdir(folder)}")
    manifests = {kind: load_yaml(path) for kind, path in files.items()}
    for kind, manifest in manifests.items():
        check(manifest.get("PackageIdentifier") == "Quillmere.Tonelatch", f"{kind}: PackageIdentifier")
        check(str(manifest.get("PackageVersion")) == version, f"{kind}: PackageVersion {manifest.get('PackageVersion')}")
        check(manifest.get("ManifestType") == kind, f"{kind}: ManifestType {manifest.get('ManifestType')}")
        check(manifest.get("ManifestVersion") == "1.6.0", f"{kind}: ManifestVersion")
    check(manifests["version"].get("DefaultLocale") == "en-US", "version: DefaultLocale")
    check(manifests["defaultLocale"].get("PackageLocale") == "en-US", "defaultLocale: PackageLocale")
    for field in ("Publisher", "PackageName", "License", "ShortDescription"):
        check(manifests["defaultLocale"].get(field), f"defaultLocale: {field} is missing")

    installer = manifests["installer"]
    check(installer.get("InstallerType") == "nullsoft", "installer: InstallerType")
    check(installer.get("Scope") == "user", "installer: Scope")
    switches = installer.get("InstallerSwitches", {})
    check(switches.get("Silent") == "/S" and switches.get("SilentWithProgress") == "/S",
          f"installer: silent switches {switches}")
    check(switches.get("InstallLocation") == "/D=<INSTALLPATH>", "installer: InstallLocation switch")
    entries = installer.get("AppsAndFeaturesEntries", [])
    check(len(entries) == 1, "installer: one AppsAndFeaturesEntries entry")
    if entries:
        check(entries[0].get("ProductCode") == "Tonelatch", f"installer: ProductCode {entries[0].get('ProductCode')}")
        check(str(entries[0].get("DisplayVersion")) == version, "installer: DisplayVersion")
        check(entries[0].get("DisplayName") == "Tonelatch" and entries[0].get("Publisher") == "Quillmere",
              "installer: DisplayName and Publisher as the uninstall entry has them")
    installers = installer.get("Installers", [])
    check(len(installers) == 1, "installer: one installer")
    if installers:
        check(installers[0].get("Architecture") == "x86", "installer: Architecture")
        check(str(installers[0].get("InstallerUrl", "")).endswith("/" + setup), "installer: InstallerUrl")
        check(installers[0].get("InstallerSha256") == hashes[setup].upper(),
              f"installer: InstallerSha256 {installers[0].get('InstallerSha256')}")

    with open(os.path.join(out, "scoop", "tonelatch.json"), encoding="utf-8") as source:
        scoop = json.load(source)
    check(scoop.get("version") == version, "scoop: version")
    check(str(scoop.get("url", "")).endswith("/" + portable), "scoop: url")
    check(scoop.get("hash") == hashes[portable], f"scoop: hash {scoop.get('hash')}")
    check(scoop.get("bin") == "Tonelatch.exe", "scoop: bin")
    script = " ".join(scoop.get("uninstaller", {}).get("script", []))
    check("CurrentVersion\\Run" in script and "'Quillmere Tonelatch'" in script and "Remove-ItemProperty" in script,
          f"scoop: the uninstaller removes the autostart entry ({script})")


if __name__ == "__main__":
    main()
    for failure in failures:
        print("check-artifacts:", failure)
    print(f"check-artifacts: {'FAILED' if failures else 'all fields match the artifacts'}")
    sys.exit(1 if failures else 0)
