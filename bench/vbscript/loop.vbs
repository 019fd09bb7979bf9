' A counted loop with integer arithmetic: 1e6 iterations.
Function Run()
  Dim i, n
  n = 0
  For i = 1 To 1000000
    n = n + i Mod 7
  Next
  Run = n
End Function
