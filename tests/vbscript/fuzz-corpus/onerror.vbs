' On Error Resume Next with the Err object.
On Error Resume Next
Dim x : x = 1 / 0
Echo Err.Number, Err.Description, Err.Source
Err.Clear
Echo Err.Number, "[" & Err.Description & "]"
Dim o : x = o.Foo
Echo Err.Number, Err.Description
Err.Raise 1000, "MySource", "custom"
Echo Err.Number, Err.Source, Err.Description
Err.Raise 5
Echo Err.Number, Err.Description
Err.Raise vbObjectError + 1, "Mine", "object error"
Echo Err.Number, Err.Description
Sub Inner
  Dim a
  a = CInt("zz")
  Echo "not here"
End Sub
Inner
Echo "after", Err.Number
Host.Fail "boom"
Echo Err.Number, Err.Description, Err.Source
Err.Number = 7
Echo Err, Err.Description
On Error GoTo 0
Echo Err.Number
Sub Guarded
  On Error Resume Next
  Dim z : z = 1 / 0
  Echo "guarded continues", Err.Number
End Sub
Guarded
Echo "caller still runs"
