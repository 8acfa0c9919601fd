#!/usr/bin/env python3
"""Writes the committed seed corpora of the fuzz targets (fuzz/corpus/<target>/), in each target's input
format (see the comment at the top of each *_fuzz.cpp), and the dictionaries fuzz/run.sh hands libFuzzer
(fuzz/dict/): the link's JSON members and the settings vocabulary. Run it again after changing the formats
or the vocabulary."""
import json
import os
import re
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

def gbk(text):
    return text.encode("gbk")

# The settings vocabulary's section names and a few keys, as GBK bytes (the engine's code page).
SECTIONS = ["基本背包", "军事设置", "单人副本", "农场设置", "任务系统"]
SWITCHES = {
    "基本背包": ["自动签到并领取活跃奖励", "自动公会祈福", "自动捐献", "自动出售装备", "自动内政征收"],
    "军事设置": ["自动参加世界BOSS战斗", "自动参加多人竞技场", "自动单人挑战", "自动打地下迷宫", "自动公会秘境杀入侵者"],
    "单人副本": ["自动神殿修行", "体力多余自动打所选单人副本"],
    "农场设置": ["自动收获农场", "自动给自己除草除虫", "自动神树收获"],
    "任务系统": ["自动提交已完成的主线/日常任务", "自动完成以下每日活跃任务"],
}
DEEP = b"[" * 1100
DEEP_OBJECT = b'{"a":' * 1100 + b"1" + b"}" * 1100

def settings_doc(value, extra=None):
    """Compact JSON text in GBK with every listed switch at `value`."""
    parts = []
    for section in SECTIONS:
        members = b",".join(b'"%s":%s' % (gbk(k), value) for k in SWITCHES[section])
        if extra and section in extra:
            members += b"," + extra[section]
        parts.append(b'"%s":{%s}' % (gbk(section), members))
    return b"{" + b",".join(parts) + b"}"

def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)

def frame(code, body):
    return struct.pack(">iI", code, len(body)) + body

def envelope(code, **data):
    body = {"cmd": code, "result": 0, "scene": "no scene", "sceneType": -1}
    body.update(data)
    return json.dumps(body, separators=(",", ":"), ensure_ascii=False).encode()

PLAYER = {"userId": 1208841, "nickName": "北风小灵", "weary": 87, "point": 12, "strategy": 3,
          "sysCurtime": "2026-12-14 15:04:05", "grades": 61, "exp": 100, "maxExp": 2400000, "hp": 18450,
          "maxHP": 20000, "gold": 3456789, "poputlation": 4200, "waterCrystal": 315, "towerIndex": 17,
          "towerMaxIndex": 40}
READY = json.dumps({"cmd": 4097, "data": {"isReady": 1, "readyId": 2}, "PlayerInfo": PLAYER},
                   separators=(",", ":"), ensure_ascii=False).encode()
REPLIES = {
    4098: envelope(4098, data=PLAYER, message=[{"channel": 1, "Message": "世界BOSS"}]),
    4113: envelope(4113, data={"hasSigned": 0}),
    4129: envelope(4129, data={"canTake": 1}),
    4131: envelope(4131, data={"leftTime": 120}),
    4177: envelope(4177, data={"leftTime": 0, "count": 3}),
    4178: envelope(4178),
    4225: envelope(4225, data={"weary": 40}),
    4241: envelope(4241),
    4242: envelope(4242, data={"isOpen": 1}),
    4257: envelope(4257, data={}),
    4262: envelope(4262, data={}),
    4274: envelope(4274, data={"towerIndex": 12, "towerMaxIndex": 40}),
    4275: envelope(4275, data={"towerIndex": 12, "towerMaxIndex": 40}),
    4417: envelope(4417, data={"leftTime": 30}),
    4433: envelope(4433, result=1),
    4449: envelope(4449),
    4450: envelope(4450),
    4465: envelope(4465),
    4481: envelope(4481, data=[{"id": 1}]),
    4483: envelope(4483, data={"leftTime": 0}),
    4513: envelope(4513, data={"leftTime": 60}),
    4514: envelope(4514),
    4529: envelope(4529),
    4530: envelope(4530),
    4531: envelope(4531, data={"leftTime": 2}),
    4545: envelope(4545),
    4561: envelope(4561),
    4562: envelope(4562, data=PLAYER),
}

# The members of the chores' state replies ({"cmd","result","data":{<member>: ...}}) by code, as the
# robots read them, and the codes of the chores' outcomes ({"cmd","result","scene","sceneType"}).
STATE_MEMBERS = {4113: ["hasSigned"], 4129: ["canAward"], 4177: ["canBattle", "leftTime"], 4242: ["canBattle", "isOpen"],
                 4274: ["towerIndex", "towerMaxIndex"], 4275: ["towerIndex", "towerMaxIndex"], 4434: ["isOpen"],
                 4481: ["haveTaskAward"], 4483: ["haveMining", "leftTime"], 4531: ["leftTime"], 4417: ["leftTime"]}
OUTCOME_CODES = [4131, 4178, 4225, 4226, 4241, 4257, 4258, 4259, 4260, 4261, 4262, 4263, 4273, 4433, 4449, 4450,
                 4465, 4482, 4513, 4514, 4529, 4530, 4545, 4561, 4562]

def state(code, member, value):
    return json.dumps({"cmd": code, "result": 0, "data": {member: value}}, separators=(",", ":")).encode()

def outcome(code, result):
    return envelope(code, result=result)

def chat_backlog(lines):
    """A player reply with a chat backlog, as one frame in sixteen of a playing robot's is (about 3 KB)."""
    messages = [{"channel": 1 + i % 3, "Message": "公会 %d: farm gifts and realm tree at 21:00, join in" % i}
                for i in range(lines)]
    return envelope(4098, data=PLAYER, message=messages)

def frame_reader():
    write("frame_reader", "ready", frame(4097, READY))
    write("frame_reader", "two_in_one", frame(4097, READY) + frame(4098, REPLIES[4098]))
    write("frame_reader", "length_zero_then_frame", struct.pack(">ii", 4098, 0) + frame(4113, REPLIES[4113]))
    write("frame_reader", "negative_code", frame(-5, b"{}") + frame(4113, REPLIES[4113]))
    write("frame_reader", "max_length", frame(4098, b" " * 10239 + b"1"))
    write("frame_reader", "over_length", struct.pack(">ii", 4098, 10241) + b"x" * 64)
    write("frame_reader", "negative_length", struct.pack(">ii", 4098, -7) + frame(4098, b"{}"))
    write("frame_reader", "half_header", b"\x00\x00\x10")
    write("frame_reader", "deep_nesting", frame(4098, DEEP))
    write("frame_reader", "cr_at_end", frame(4098, b'{"cmd":4098}\r') + b"\r")
    write("frame_reader", "zero_in_body", frame(4098, b'{"a":"\x00"}'))

def robot():
    def packet(op, code, body):
        return struct.pack("<BHH", op, (code - 4096) % 496, len(body)) + body
    for code, body in REPLIES.items():
        write("robot", "reply_%d" % code, b"\x0a" + packet(3, code, body) + packet(1, 4098, REPLIES[4098]))
    write("robot", "handshake_again", b"\x08" + packet(1, 4097, READY))
    write("robot", "farm_chain", b"\x08" + b"".join(packet(7, c, envelope(c, data={})) for c in range(4257, 4264)))
    write("robot", "deep_nesting", b"\x0c" + packet(1, 4098, DEEP) + packet(1, 4113, DEEP_OBJECT))
    write("robot", "cr_at_end", b"\x0c" + packet(1, 4113, REPLIES[4113] + b"\r"))
    write("robot", "not_json", b"\x0c" + packet(1, 4131, b"{\"result\":0,") + packet(1, 4097, b"\xff\xfe"))
    write("robot", "wrong_types", b"\x0c" + packet(1, 4098, b'{"result":"0","data":[1,2],"message":{"Message":1}}')
          + packet(1, 4113, b'{"result":0,"cmd":4113,"sceneType":-1,"scene":"","data":{"hasSigned":"1"}}')
          + packet(1, 4098, b'{"result":0,"data":{"gold":1e400,"exp":-2147483649,"nickName":7}}'))
    write("robot", "ticks", b"\x17" + b"".join(packet(0xFF, 4098, REPLIES[4098]) for _ in range(8)))
    # The replies a playing robot gets, in their real shapes: every state member yes and no (and a time
    # left), every outcome with results 0, 1 and 2, each after a tick that lets the chore ask again.
    for code, members in STATE_MEMBERS.items():
        packets = b"".join(packet(3, code, state(code, m, v)) for m in members for v in (True, 1, False, 0, 90))
        write("robot", "state_%d" % code, b"\x0a" + packets)
    for code in OUTCOME_CODES:
        write("robot", "outcome_%d" % code, b"\x0a" + b"".join(packet(op, code, outcome(code, r))
                                                              for op, r in ((3, 0), (3, 1), (0x43, 2), (1, 0))))
    write("robot", "chat_backlog", b"\x0b" + packet(3, 4098, chat_backlog(40)) + packet(0x7b, 4098, REPLIES[4098]))

def on_command():
    full = settings_doc(b"1")
    write("on_command", "set_confs", b'{"cmd":4,"robotId":1,"confs":' + full + b"}\n")
    write("on_command", "set_run", b'{"cmd":1,"robotId":2,"isRun":true}\x00{"cmd":1,"robotId":0,"isRun":false}')
    write("on_command", "everyone", b'{"cmd":4,"robotId":0,"confs":' + settings_doc(b"0") + b"}")
    write("on_command", "robot_id_text", b'{"cmd":1,"robotId":"1","isRun":true}')
    write("on_command", "robot_id_huge", b'{"cmd":1,"robotId":4294967297,"isRun":true}\x00{"robotId":-1.5}')
    write("on_command", "confs_null", b'{"cmd":4,"robotId":1,"confs":null}\x00{"cmd":"4","robotId":1,"confs":{}}')
    write("on_command", "deep_nesting", DEEP + b"\x00" + b'{"robotId":1,"confs":' + DEEP_OBJECT + b"}")
    write("on_command", "cr_at_end", b'{"cmd":1,"robotId":1,"isRun":true}\r')
    write("on_command", "cr_in_error", b'{"cmd":1,\r\n"robotId":\r')
    write("on_command", "not_json", b"hello\x00\x00[]\x00null\x00{\"robotId\":1")
    # Link chunks: 0x01, the connection, a little-endian length, the bytes for its frame reader.
    def link(conn, data):
        return b"\x01" + struct.pack("<BH", conn, len(data)) + data
    write("on_command", "link_replies", link(0, frame(4098, REPLIES[4098]) + frame(4113, REPLIES[4113]))
          + link(1, frame(4097, READY)) + b'{"cmd":1,"robotId":2,"isRun":true}\x00' + link(0, frame(4131, REPLIES[4131])))
    write("on_command", "link_split_frame", link(2, frame(4098, REPLIES[4098])[:11]) + b'{"robotId":0}\x00'
          + link(2, frame(4098, REPLIES[4098])[11:]))
    write("on_command", "busy_robot", b'{"cmd":4,"robotId":1,"confs":' + full + b'}\x00{"cmd":1,"robotId":1,"isRun":true}\x00'
          + link(0, frame(4113, REPLIES[4113])) + b"\x00\x00" + link(0, frame(4098, REPLIES[4098])))
    mix = b"".join(frame(c, outcome(c, 1)) for c in OUTCOME_CODES[:8]) + b"".join(
        frame(c, state(c, ms[0], True)) for c, ms in STATE_MEMBERS.items())
    write("on_command", "link_mix", b'{"cmd":4,"robotId":1,"confs":' + full + b'}\x00{"cmd":1,"robotId":1,"isRun":true}\x00'
          + link(0, mix[:1500]) + b"\x00" + link(0, mix[1500:]) + b'{"cmd":1,"robotId":0,"isRun":false}')
    write("on_command", "link_over_length", link(0, struct.pack(">ii", 4098, 10241)) + b'{"cmd":1,"robotId":1,"isRun":true}')

def task_set():
    write("task_set", "all_on", settings_doc(b"1"))
    write("task_set", "all_off", settings_doc(b"0"))
    write("task_set", "odd_values", settings_doc(b"-1", {"基本背包": gbk('"捐献/占星":1,"捐献黄金最小值":2147483647'),
                                                        "军事设置": gbk('"打地下迷宫到达层数":1e10'),
                                                        "单人副本": gbk('"CampaignId":"x","体力多余值":[1]')}))
    write("task_set", "astrology", settings_doc(b"1", {"基本背包": gbk('"捐献/占星":0,"占星黄金最小值":9,"出售星星等级":3')}))
    write("task_set", "reals_and_bools", settings_doc(b"2.9", {"军事设置": gbk('"进入公会秘境小时":true,"进入公会秘境分钟":59.99')}))
    write("task_set", "not_an_object", b"[1,2,3]")
    write("task_set", "sections_wrong", b'{"' + gbk("基本背包") + b'":[1],"' + gbk("农场设置") + b'":7}')
    write("task_set", "deep_nesting", b'{"' + gbk("基本背包") + b'":' + DEEP_OBJECT + b"}")
    write("task_set", "cr_at_end", settings_doc(b"1") + b"\r")

def json_parse():
    write("json_parse", "ready", READY)
    for code, body in REPLIES.items():
        write("json_parse", "reply_%d" % code, body)
    write("json_parse", "numbers", b"[0,-0,-0.0,3.0,1e2,1E+2,9223372036854775807,-9223372036854775808,"
                                   b"9223372036854775808,18446744073709551615,18446744073709551616,1e400,1e-400]")
    write("json_parse", "strings", b'["\\u0000","\\ud83d\\ude00","\\udc00","\\"\\\\\\/\\b\\f\\n\\r\\t"]')
    write("json_parse", "gbk", b'{"' + gbk("基本背包") + b'":{"' + gbk("自动捐献") + b'":1}}')
    write("json_parse", "duplicates", b'{"a":1,"a":[2],"b\\u0000c":3}')
    write("json_parse", "lenient", b"\xEF\xBB\xBF// note\n{\"a\":01,/* x */\"b\":[1,],} trailing")
    write("json_parse", "deep_nesting", DEEP_OBJECT)
    write("json_parse", "chat_backlog", chat_backlog(40))
    write("json_parse", "states", b"[" + b",".join(state(c, m, v) for c, ms in STATE_MEMBERS.items() for m in ms
                                                    for v in (True, 0, 1.5, "x", None)) + b"]")
    write("json_parse", "largest_body", b'{"cmd":4098,"pad":"' + b"x" * (10240 - 22) + b'"}')

def write_dictionary(name, comment, tokens):
    """fuzz/dict/<name>.dict in libFuzzer's form: a comment line, then each token quoted, a line each."""
    folder = os.path.join(HERE, "dict")
    os.makedirs(folder, exist_ok=True)
    def quoted(data):
        return '"' + "".join(chr(b) if 0x20 <= b < 0x7f and b not in b'"\\' else "\\x%02X" % b for b in data) + '"'
    with open(os.path.join(folder, name + ".dict"), "w") as out:
        out.write("# Written by %s: %s\n" % (comment[0], comment[1]))
        out.write("".join(quoted(t) + "\n" for t in tokens))

def dictionaries():
    """fuzz/dict/link_json.dict: JSON's tokens and every member the link's bodies and the host's commands
    carry; fuzz/dict/settings.dict: the settings vocabulary (common/SettingsKeys.h's names, as GBK)."""
    members = sorted({m for ms in STATE_MEMBERS.values() for m in ms} | set(PLAYER) |
                     {"cmd", "result", "data", "scene", "sceneType", "message", "channel", "Message", "PlayerInfo",
                      "isReady", "readyId", "robotId", "confs", "isRun", "id", "templateId", "quality", "num", "type"})
    tokens = [b"{", b"}", b"[", b"]", b":", b",", b"true", b"false", b"null", b"-0", b"1e400", b"\\u0000",
              b"\\ud83d\\ude00", b"4098", b"4097"] + [b'"%s":' % m.encode() for m in members]
    write_dictionary("link_json", ("fuzz/make_seeds.py", "JSON's tokens and the members of the link's bodies and the host's commands."),
                     tokens)
    with open(os.path.join(HERE, "..", "common", "SettingsKeys.h"), encoding="utf-8") as header:
        names = sorted(set(re.findall(r'// "([^"]+)"', header.read())))
    write_dictionary("settings", ("fuzz/make_seeds.py", "the settings vocabulary of common/SettingsKeys.h, as GBK."),
                     [b'"%s"' % gbk(n) for n in names])

if __name__ == "__main__":
    frame_reader()
    robot()
    on_command()
    task_set()
    json_parse()
    dictionaries()
