# The six kinds of bench/vbscript/*.vbs in Python, timed in-process (medians
# of five), for side-by-side runs: python3 bench/vbscript/kinds.py
import sys, time
def loop():
    n = 0
    for i in range(1, 1000001):
        n = n + i % 7
    return n
def concat():
    s = ""
    for i in range(200000):
        s = s + "ab"
    t = ""
    for i in range(1, 20001):
        t = "<" + str(i) + ">" + t + ""
        if len(t) > 1000: t = ""
    return len(s) + len(t)
def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)
def array():
    a = [None] * 1000000
    for i in range(1000000):
        a[i] = i * 2
    total = 0
    for i in range(1000000):
        total = total + a[i]
    return total
def mix(a, b, c):
    return a + b * c
def calls():
    n = 0
    for i in range(1, 200001):
        n = mix(n, i, 2) % 1000003
    return n
def strings():
    s = "The quick brown fox jumps over the lazy dog"
    n = 0
    for i in range(1, 100001):
        st = (i % 40)
        t = s[st:st + 3]
        n += s.find(t) + 1
        t = t.upper()
        t = s.replace("o", t)
        n += len(t)
    return n
kinds = {"loop": loop, "concat": concat, "fib": lambda: fib(25), "array": array, "calls": calls, "strings": strings}
for name, f in kinds.items():
    times = []
    for _ in range(5):
        t0 = time.perf_counter(); f(); times.append(time.perf_counter() - t0)
    times.sort()
    print(f"{name} {times[2]*1000:.1f} ms")
