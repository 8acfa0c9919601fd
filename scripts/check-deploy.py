#!/usr/bin/env python3
"""Checks the monitoring and deployment files in dist/ (docs/deploy.md): the Grafana dashboard parses
and asks only for metrics and labels that /metrics serves, the alert rules likewise, the Kubernetes
files parse as YAML, and the dashboard's queries, the rules, their cases and the scrape configuration
pass promtool (Debian: prometheus). Without promtool it says so and exits 1 under CI=true (the test
command runs it), 0 elsewhere after the other checks. Exits 1 on the first kind of fault it finds in
each file, after checking them all."""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import yaml

ROOT = pathlib.Path(__file__).resolve().parent.parent
DIST = ROOT / "dist"

# What the program's /metrics serves, and the labels on its samples.
METRICS = {
    "norrwisp_position_open", "norrwisp_position_linked", "norrwisp_position_autoplay",
    "norrwisp_position_robot_ready", "norrwisp_position_await_seconds", "norrwisp_position_level",
    "norrwisp_position_gold", "norrwisp_chores_total", "norrwisp_watchdog_reloads_total",
    "norrwisp_link_connections_total", "norrwisp_log_lines_total", "process_resident_memory_bytes",
    "process_cpu_seconds_total", "process_start_time_seconds",
}
LABELS = {"norrwisp_instance", "position", "chore", "outcome"}
# What Prometheus itself and the blackbox exporter add, which the dashboard and the alert rules may use too.
SCRAPE_METRICS = {"up", "probe_success"}
SCRAPE_LABELS = {"job", "instance"}
GRAFANA_VARIABLES = {"$instance": ".+", "$position": ".+", "$__rate_interval": "2m", "$__range": "1d"}

faults = []


def fault(where, text):
    faults.append(f"{where}: {text}")


def check_expression(where, expr, metrics, labels):
    """Metric names are the identifiers that start as ours do and are no label name; label names those
    in matchers and in by/without/on/ignoring lists."""
    names = set(re.findall(r"\b(?:norrwisp|process|up|probe)_?[a-z_]*\b", expr))
    names = {n for n in names if n not in labels and (n in metrics or n.startswith(("norrwisp_", "process_")))}
    for name in sorted(names - metrics):
        fault(where, f"no metric {name}")
    if not names & metrics:
        fault(where, f"names no metric: {expr}")
    used = set()
    for matchers in re.findall(r"\{([^}]*)\}", expr):
        used |= set(re.findall(r"([A-Za-z_][A-Za-z0-9_]*)\s*(?:=~|!~|!=|=)", matchers))
    for grouping in re.findall(r"\b(?:by|without|on|ignoring)\s*\(([^)]*)\)", expr):
        used |= {label.strip() for label in grouping.split(",") if label.strip()}
    for label in sorted(used - labels):
        fault(where, f"no label {label}")


def grafana_expressions(path):
    """(where, expression) for every panel query and variable query, after the dashboard's checks."""
    try:
        dashboard = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        fault(path.name, f"does not parse: {error}")
        return []
    if not isinstance(dashboard.get("schemaVersion"), int):
        fault(path.name, "no schemaVersion")
    variables = {v["name"]: v for v in dashboard["templating"]["list"]}
    if variables.get("DS_PROMETHEUS", {}).get("type") != "datasource":
        fault(path.name, "no datasource variable DS_PROMETHEUS")
    found = []
    for name in ("instance", "position"):
        variable = variables.get(name)
        if not variable or variable.get("type") != "query" or "label_values(" not in variable.get("definition", ""):
            fault(path.name, f"no label_values variable {name}")
        else:
            found.append((f"{path.name} variable {name}", variable["definition"]))
    ids = set()
    for panel in dashboard["panels"]:
        where = f"{path.name} panel {panel.get('id')} ({panel.get('title')})"
        if panel.get("id") in ids:
            fault(where, "a second panel with this id")
        ids.add(panel.get("id"))
        grid = panel.get("gridPos", {})
        if grid.get("x", 0) + grid.get("w", 0) > 24:
            fault(where, "wider than the grid")
        for target in panel.get("targets", []):
            for source in (panel.get("datasource"), target.get("datasource")):
                if (source or {}).get("uid") != "${DS_PROMETHEUS}":
                    fault(where, "a data source other than ${DS_PROMETHEUS}")
            found.append((where, target.get("expr", "")))
    return found


def promtool(args, where):
    result = subprocess.run(["promtool", *args], capture_output=True, text=True)
    if result.returncode != 0:
        fault(where, "promtool " + " ".join(args) + "\n" + result.stdout + result.stderr)


def main():
    dashboard = DIST / "grafana-norrwisp.json"
    queries = grafana_expressions(dashboard)
    for where, expr in queries:
        check_expression(where, expr, METRICS | SCRAPE_METRICS, LABELS | SCRAPE_LABELS)

    rules_path = DIST / "prometheus" / "norrwisp-rules.yml"
    rules = yaml.safe_load(rules_path.read_text(encoding="utf-8"))
    for group in rules["groups"]:
        for rule in group["rules"]:
            check_expression(f"{rules_path.name} {rule.get('alert')}", rule["expr"],
                             METRICS | SCRAPE_METRICS, LABELS | SCRAPE_LABELS)

    for path in sorted((DIST / "k8s").glob("*.yaml")):
        try:
            documents = [d for d in yaml.safe_load_all(path.read_text(encoding="utf-8")) if d is not None]
        except yaml.YAMLError as error:
            fault(path.name, f"does not parse: {error}")
            continue
        print(f"{path.name}: YAML, {len(documents)} document(s)")

    if shutil.which("promtool") is None:
        print("promtool not installed: the queries, rules and scrape configuration were not run through it")
        if os.environ.get("CI") == "true":
            fault("promtool", "not installed (Debian: prometheus), and CI=true allows no skip")
    else:
        with tempfile.TemporaryDirectory() as scratch:
            scratch = pathlib.Path(scratch)
            # The dashboard's queries as recording rules, Grafana's variables replaced, so promtool parses them.
            recorded = []
            for index, (where, expr) in enumerate(q for q in queries if "label_values(" not in q[1]):
                for variable, value in GRAFANA_VARIABLES.items():
                    expr = expr.replace(variable, value)
                recorded.append({"record": f"dashboard:query{index}", "expr": expr})
            (scratch / "dashboard.yml").write_text(yaml.safe_dump({"groups": [{"name": "dashboard", "rules": recorded}]}))
            promtool(["check", "rules", str(scratch / "dashboard.yml")], dashboard.name)
            promtool(["check", "rules", str(rules_path)], rules_path.name)
            promtool(["test", "rules", str(rules_path.with_name("norrwisp-rules.test.yml"))], "norrwisp-rules.test.yml")
            # promtool wants the token file to exist: a copy of the configuration names a scratch one.
            config = (DIST / "prometheus" / "prometheus.yml").read_text(encoding="utf-8")
            (scratch / "token").write_text("check")
            (scratch / "prometheus.yml").write_text(config.replace("/etc/prometheus/norrwisp.token", str(scratch / "token")))
            shutil.copy(rules_path, scratch / rules_path.name)
            promtool(["check", "config", str(scratch / "prometheus.yml")], "prometheus.yml")
        print("promtool: dashboard queries, rules, rule cases and scrape configuration checked")

    print(f"{dashboard.name}: {len(queries)} queries checked against {len(METRICS)} metrics")
    for line in faults:
        print("FAULT " + line, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
