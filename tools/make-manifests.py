#!/usr/bin/env python3
"""Writes the manifests package managers take, from the artifacts in OUT_DIR (their real SHA-256):
winget's three (version, installer, default locale) under winget/, and Scoop's under scoop/.
    make-manifests.py OUT_DIR VERSION DOWNLOAD_URL"""
import hashlib
import json
import os
import sys

PACKAGE = "Quillmere.Tonelatch"
PUBLISHER = "Quillmere"
UNINSTALL_KEY = "Tonelatch"  # HKCU\...\Uninstall\Tonelatch, the same in every version
DISPLAY_NAME = "Tonelatch"
HOMEPAGE = "https://tonelatch.example.com/"
DESCRIPTION = "Chooses the default audio playback device from the notification area."
RUN_KEY = r"HKCU:\Software\Microsoft\Windows\CurrentVersion\Run"
RUN_VALUE = "Quillmere Tonelatch"
MANIFEST_VERSION = "1.6.0"


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as source:
        for block in iter(lambda: source.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def yaml_file(path, schema, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as target:
        target.write(f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{schema}.{MANIFEST_VERSION}.schema.json\n\n")
        target.write("\n".join(lines) + "\n")


def main():
    out, version, url = sys.argv[1:4]
    url = url.rstrip("/")
    setup = f"Tonelatch-{version}-setup.exe"
    portable = f"Tonelatch-{version}-portable.zip"
    head = [f"PackageIdentifier: {PACKAGE}", f"PackageVersion: {version}"]

    winget = os.path.join(out, "winget", "manifests", "q", "Quillmere", "Tonelatch", version)
    os.makedirs(winget)
    yaml_file(os.path.join(winget, f"{PACKAGE}.yaml"), "version", head + [
        "DefaultLocale: en-US",
        "ManifestType: version",
        f"ManifestVersion: {MANIFEST_VERSION}"])
    yaml_file(os.path.join(winget, f"{PACKAGE}.installer.yaml"), "installer", head + [
        "InstallerType: nullsoft",
        "Scope: user",
        "InstallModes:",
        "- interactive",
        "- silent",
        "- silentWithProgress",
        "InstallerSwitches:",
        "  Silent: /S",
        "  SilentWithProgress: /S",
        "  InstallLocation: /D=<INSTALLPATH>",
        "UpgradeBehavior: install",
        "ElevationRequirement: elevationProhibited",
        "InstallerSuccessCodes:",
        "- 0",
        "ExpectedReturnCodes:",
        "- InstallerReturnCode: 3",
        "  ReturnResponse: packageInUse",
        "- InstallerReturnCode: 4",
        "  ReturnResponse: installInProgress",
        "AppsAndFeaturesEntries:",
        f"- DisplayName: {DISPLAY_NAME}",
        f"  Publisher: {PUBLISHER}",
        f"  DisplayVersion: {version}",
        f"  ProductCode: {UNINSTALL_KEY}",
        "Installers:",
        "- Architecture: x86",
        f"  InstallerUrl: {url}/{setup}",
        f"  InstallerSha256: {sha256(os.path.join(out, setup)).upper()}",
        "ManifestType: installer",
        f"ManifestVersion: {MANIFEST_VERSION}"])
    yaml_file(os.path.join(winget, f"{PACKAGE}.locale.en-US.yaml"), "defaultLocale", head + [
        "PackageLocale: en-US",
        f"Publisher: {PUBLISHER}",
        f"PublisherUrl: {HOMEPAGE}",
        f"PackageName: {DISPLAY_NAME}",
        f"PackageUrl: {HOMEPAGE}",
        "License: Proprietary",
        f"ShortDescription: {DESCRIPTION}",
        "Moniker: tonelatch",
        "Tags:",
        "- audio",
        "- tray",
        "ManifestType: defaultLocale",
        f"ManifestVersion: {MANIFEST_VERSION}"])

    scoop = os.path.join(out, "scoop")
    os.makedirs(scoop)
    manifest = {
        "version": version,
        "description": DESCRIPTION,
        "homepage": HOMEPAGE,
        "license": "Proprietary",
        "url": f"{url}/{portable}",
        "hash": sha256(os.path.join(out, portable)),
        "bin": "Tonelatch.exe",
        "shortcuts": [["Tonelatch.exe", "Tonelatch"]],
        # "Start with Windows" names this copy's path; gone with the copy, the entry must go too.
        "uninstaller": {"script": [
            f"Remove-ItemProperty -Path '{RUN_KEY}' -Name '{RUN_VALUE}' -ErrorAction SilentlyContinue"]},
    }
    with open(os.path.join(scoop, "tonelatch.json"), "w", encoding="utf-8", newline="\n") as target:
        json.dump(manifest, target, indent=4)
        target.write("\n")


if __name__ == "__main__":
    main()
