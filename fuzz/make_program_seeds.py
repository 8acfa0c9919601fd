#!/usr/bin/env python3
"""Writes the seed inputs of the program's fuzz targets (settings_data, norrwisp_ini, version_reply,
movie_call_quoting, swap_rewriting, sandbox_login, sandbox_accounts) into fuzz/corpus/<target>/.
Regression inputs found by campaigns live beside them under names of their own and are kept."""
import os
import struct

from make_seeds import write_dictionary

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def gbk(text):
    return text.encode("gbk")


# The settings file: as the program writes it, hand-edited, empty, broken.
doc = '{"基本背包":{"自动签到并领取活跃奖励":1,"自动清理背包":0},"军事设置":{"世界BOSS":1},"单人副本":null}'
put("settings_data", "written", gbk('{"1":%s,"2":%s,"3":{},"5":[]}\n' % (doc, doc)))
put("settings_data", "pretty", gbk('{\n  "1": %s\n}\n' % doc))
put("settings_data", "leading_blanks", gbk('\r\n\t {"4":{"任务系统":{"悬赏等级":-1}}}'))
put("settings_data", "escaped_blank", b'{"1":{"a\\u0020b":1,"c\\td":"e\\"f"}}\n')
put("settings_data", "empty", b"")
put("settings_data", "blanks", b" \n\t ")
put("settings_data", "not_object", b'[{"1":{}}]')
put("settings_data", "deep", b'{"1":' + b"[" * 2000 + b"]" * 2000 + b"}")
put("settings_data", "numbers", b'{"1":{"x":{"a":1e400,"b":-0,"c":18446744073709551615,"d":-9223372036854775808}}}')

# norrwisp.ini: every group the program reads, then odd values and Qt's ini escapes.
put("norrwisp_ini", "all_groups", """[endpoints]
version_server=127.0.0.1:8080
entry_url=http://127.0.0.1:18080
contact_url=http://127.0.0.1:18080/contact
link_port=10001

[watchdog]
enabled=true
link_timeout_s=120
relink_timeout_s=60
reply_timeout_s=600
backoff_first_s=30
backoff_max_s=600

[browser]
private_profiles=false

[history]
enabled=yes
retention_days=30

[alerts]
login_failed=true
stopped_playing=off
dailies_done=0

[view]
schedule=side
""")
put("norrwisp_ini", "odd_values", """[endpoints]
version_server= :0
link_port=65536
entry_url="  http://a b  "
[watchdog]
enabled=maybe
link_timeout_s=-5
backoff_first_s=900
backoff_max_s=10
reply_timeout_s=99999999999999
[history]
retention_days=-1
[view]
schedule=SIDE
""")
put("norrwisp_ini", "escapes", '[endpoints]\nversion_server="host\\"x":80\ncontact_url=%U4E2D\\x4e2d\nlink_port=@Variant(\\0\\0\\0\\x7f)\n[%U5F00]\nk=v\n')
put("norrwisp_ini", "empty", b"")

# The version server's reply: raw (mode 0) and made from parts (mode 1).
cuts = b"\x11\x22\x33\x44"
put("version_reply", "raw_ok", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n2.02")
put("version_reply", "raw_zero", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
put("version_reply", "raw_no_length", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\n\r\n2.03")
put("version_reply", "raw_big_length", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n2.02")
put("version_reply", "raw_negative", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\n2.02")
put("version_reply", "raw_header_at_end", b"\x00" + cuts + b"HTTP/1.1 200 OK\r\nContent-Length: ")
put("version_reply", "made", b"\x01" + cuts + b"Server nginxDate today" + gbk("2.03版本"))

# The movie calls: engine texts in GBK (mode 0) and UTF-16 texts (mode 1).
put("movie_call_quoting", "request", b"\x00" + gbk('{"cmd":4113,"name":"签到","q":"a\\"b\\\\c"}\n'))
put("movie_call_quoting", "controls", b"\x00" + b'{"t":"\x01\x1f\t\r\n\x7f"}\n')
put("movie_call_quoting", "broken_gbk", b"\x00" + b"\x81\x30\xff\xfe\x80" + gbk("中文") + b"\x81")
u16 = "\"\\\n\r\u2028\u2029\u0000\u001f</script>" + "\U0001F600"
put("movie_call_quoting", "utf16", b"\x01" + u16.encode("utf-16-le") + struct.pack("<H", 0xD800) + struct.pack("<H", 0xDC00)[::-1])

# The swap: flags (1 Movie, 2 flashvars, 4 data, 8 own port), position, port, then the fields.
fields = "\n".join(["http://cdn/game/Loading.swf?v=7", "user=demo1&site=s1", "Loading.swf", "http://s1/game.jsp?sid=1&u=2", "Kx7p2Q"])
put("swap_rewriting", "all", bytes([7, 1, 0x11, 0x27]) + fields.encode())
put("swap_rewriting", "port", bytes([15, 4, 0x12, 0x27]) + fields.encode())
put("swap_rewriting", "no_query", bytes([1, 0, 0, 0]) + b"Loading.swf\n\n\nhttp://s1/entry.html\n")
put("swap_rewriting", "query_at_start", bytes([5, 2, 0, 0]) + b"?Loading.swfLoading.swf\nkey=a\n#Loading.swf?x\ngame.jsp?game.jsp?a\nsecret")
# The page's own flashvars already carry the password (as the game page's do): its appended field is
# still the one that must be masked.
put("swap_rewriting", "password_in_page_flashvars", bytes([3, 0, 0, 0]) + b"http://host/Loading.swf\nkey=abc\n\n\nabc")

# The sandbox's routes: raw requests (mode 0) and made logins (mode 1).
def req(text):
    return b"\x00" + text.encode()


form = "p=AAAA&site=s1&p2="
put("sandbox_login", "login_raw", req("POST /service/login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n%s" % (len(form), form)))
put("sandbox_login", "login2_query", req("POST /service/login2?p=%2B%2F%3D&site=s2&p2=partner-token-4 HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n"))
put("sandbox_login", "select", req("GET /service/loginselectlist?username=demo1&site=s1 HTTP/1.1\r\nHost: [::1]\r\n\r\n"))
put("sandbox_login", "entry_cookie", req("GET /entry.html HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: a=b; norrwisp_sandbox_seat=3; c\r\n\r\n"))
put("sandbox_login", "entry_seat", req("GET /entry.html?seat=2?_r=5 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
put("sandbox_login", "game", req("GET /game.jsp?account=demo4 HTTP/1.1\r\nHost: LOCALHOST\r\n\r\n"))
put("sandbox_login", "wrong_host", req("GET /config.xml HTTP/1.1\r\nHost: evil.example\r\n\r\n"))
put("sandbox_login", "createrole", req("POST /service/createrole HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 43\r\n\r\nusername=newbie&password=x&site=s1&figure=2"))
put("sandbox_login", "log", req("GET /service/logReuest?level=3&text=%01x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"))
for i, (account, choice) in enumerate([(0, 0), (3, 32), (0, 33), (5, 0), (8, 34), (4, 40), (0, 48), (1, 32)]):
    lines = [bytes([account]), bytes([choice]) + b"pw", bytes([0]), b"temp", bytes([i % 3]) + b"42", b"partner-token-4",
             b"norrwisp_sandbox_seat=%d" % (i + 1), b"%d" % (i % 6)]
    put("sandbox_login", "made_%d" % i, b"\x01" + b"\n".join(lines))

# The account file.
put("sandbox_accounts", "small", """{"accounts":[
 {"user":"demo1","password":"pw","site":"s1","userId":10001,"nickName":"北风","active":true,"playable":true,"p2":"","rid":"","queue":[],"note":"<b>&"},
 {"user":"q<1>","password":"p|w","site":"s2","userId":"7","queue":[320,"x",60.5],"answer":"Login Max","answerWithoutMessage":true},
 3, null
]}
""")
put("sandbox_accounts", "not_list", '{"accounts":{}}')
put("sandbox_accounts", "deep", "[" * 100 + "]" * 100)
put("sandbox_accounts", "comment", '// a comment\n{"accounts":[{"user":"a\\u0000b","password":"\\ud800"}]}')

# The swap's dictionary (fuzz/dict/swap.dict): the words its rules look for in an address.
SWAP_TOKENS = [b"Loading.swf", b"game.jsp?", b"key=", b"&key=", b"linkSecret=", b"readyId=", b"linkPort=", b"?", b"&",
               b"#", b"/", b"\\", b"\n", b"norrrbt1.jpg"]
write_dictionary("swap", ("fuzz/make_program_seeds.py", "the words the swap's rules look for in an address."), SWAP_TOKENS)
