#!/usr/bin/env python3
"""The publisher's two tools agree: for every configuration file in the table, a JSON Schema validator with
docs/remote-config.schema.json and `limo --check-config FILE` give the same verdict, and it is the one the
table expects (the game takes the file as it stands, or it does not).

Usage: config_schema_test.py LIMO SOURCE_DIR
"""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

limo, source = sys.argv[1], pathlib.Path(sys.argv[2])
schema = json.loads((source / "docs" / "remote-config.schema.json").read_text())
validator = jsonschema.Draft202012Validator(schema)
bundled = json.loads((source / "assets" / "remote-config.json").read_text())


def changed(**values):
    """The bundled configuration with `values` set; a value of ... leaves the key out."""
    config = dict(bundled)
    for key, value in values.items():
        if value is ...:
            config.pop(key)
        else:
            config[key] = value
    return json.dumps(config)


# (what the case is, the file's text, whether the game takes it as it stands)
cases = [
    ("the bundled file", json.dumps(bundled), True),
    ("a whole number written with a point", changed(PrioritySetting=2.0), True),
    ("a whole number written with an exponent", changed(BannerRefreshSeconds=6e1), True),
    ("a number with a fraction for an integer", changed(PrioritySetting=2.5), False),
    ("a text for an integer", changed(PrioritySetting="2"), False),
    ("an integer past 32 bits", changed(PrioritySetting=2147483648), False),
    ("the least 32-bit integer", changed(PrioritySetting=-2147483648), True),
    ("a number for a flag", changed(AdsOnSetting=1), False),
    ("null for an id", changed(BannerId=None), False),
    ("a required key left out", changed(UnityId=...), False),
    ("an unknown key", changed(BannerRefreshSecond=60), False),
    ("the publisher's controls at the ends of their ranges",
     changed(BannerRefreshSeconds=30, InterstitialMaxPerSession=0, InterstitialMinIntervalSeconds=0,
             AdLoadRetry=True, ConsentRequired=False), True),
    ("the banner refresh at 120 s", changed(BannerRefreshSeconds=120), True),
    ("the banner refresh off", changed(BannerRefreshSeconds=0), True),
    ("the banner refresh under 30 s", changed(BannerRefreshSeconds=29), False),
    ("the banner refresh over 120 s", changed(BannerRefreshSeconds=121), False),
    ("a negative cap on full-screen ads", changed(InterstitialMaxPerSession=-1), False),
    ("a negative pacing interval", changed(InterstitialMinIntervalSeconds=-5), False),
    ("an array, not an object", json.dumps([bundled]), False),
    ("not JSON at all", "{\"AdsOnSetting\": tru", False),
]

failures = []
with tempfile.TemporaryDirectory() as folder:
    for number, (what, text, expected) in enumerate(cases):
        path = pathlib.Path(folder) / f"case{number}.json"
        path.write_text(text)
        try:
            by_schema = validator.is_valid(json.loads(text))
        except json.JSONDecodeError:
            by_schema = False
        check = subprocess.run([limo, "--check-config", str(path)], capture_output=True, text=True, timeout=60)
        by_check = check.returncode == 0
        if check.returncode not in (0, 1):
            failures.append(f"{what}: --check-config exited with {check.returncode}: {check.stderr.strip()}")
        elif by_schema != expected or by_check != expected:
            failures.append(f"{what}: expected {'valid' if expected else 'invalid'}, the schema says "
                            f"{'valid' if by_schema else 'invalid'}, --check-config says "
                            f"{'valid' if by_check else 'invalid'}: {check.stdout.strip()}")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"config schema test passed: {len(cases)} files, the same verdict from both")
