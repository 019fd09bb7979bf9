' Building a text piece by piece: 200,000 appends, and 20,000 joined pieces.
Function Run()
  Dim i, s, t
  s = ""
  For i = 1 To 200000
    s = s & "ab"
  Next
  t = ""
  For i = 1 To 20000
    t = "<" & i & ">" & t & ""
    If Len(t) > 1000 Then t = ""
  Next
  Run = Len(s) + Len(t)
End Function
