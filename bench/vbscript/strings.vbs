' String built-ins: Mid, InStr, UCase and Replace, 100,000 rounds each.
Function Run()
  Dim i, s, n, t
  s = "The quick brown fox jumps over the lazy dog"
  n = 0
  For i = 1 To 100000
    t = Mid(s, (i Mod 40) + 1, 3)
    n = n + InStr(s, t)
    t = UCase(t)
    t = Replace(s, "o", t)
    n = n + Len(t)
  Next
  Run = n
End Function
