' A 1e6-element array: filled, then summed.
Function Run()
  Dim a(), i, total
  ReDim a(999999)
  For i = 0 To 999999
    a(i) = i * 2
  Next
  total = 0
  For i = 0 To 999999
    total = total + a(i)
  Next
  Run = total
End Function
